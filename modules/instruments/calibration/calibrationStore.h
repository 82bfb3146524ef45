#pragma once

#include "calibrationTable.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace signalAnalyzer {

// One catalogue entry: an instrument identity and the file of its table.
struct IdFile
{
    IdFile() = default;
    IdFile(int channel, std::string id, std::string fileName = "")
        : channel(channel), id(std::move(id)), fileName(std::move(fileName))
    {
    }

    bool isOk() const { return !fileName.empty(); }

    int channel = 0;      // only the store's bindings give it a value
    std::string id;       // instrument identity
    std::string fileName; // table file inside the working directory; may be empty
};

namespace calibration {

// True for a name that can only mean a file directly inside the working
// directory: not empty, no path separator, no "..", not ".".
bool isPlainFileName(std::string const &name);

// The identity with backslashes and control characters (line feeds among them:
// identities come from drivers unchecked) written as escapes, so that it fits
// one line of the catalogue and of a table file.
std::string escapeIdentity(std::string const &id);

// The key under which a table is catalogued: the escaped identity for the
// instrument's first channel, followed by a tab and "channel N" for its others.
// Every channel of an instrument so keeps a file of its own, and the tables
// follow the instrument wherever it sits in the configuration.
std::string tableKey(std::string const &id, int instrumentChannel);

} // namespace calibration

// The catalogue file "calibrations.txt": pairs of lines, identity then file name.
class CalibrationsCatalog
{
public:
    using Entries = std::vector<IdFile>;
    using iterator = Entries::iterator;

    static const std::string _catalogFileName;

    // Bounds of the catalogue file: far above any real one (an entry is two short lines).
    static constexpr std::size_t maxFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t maxLineLength = 4096;

    // Loads path + "calibrations.txt" at once.
    explicit CalibrationsCatalog(std::string path);

    // A file name that is not a plain name (it could reach outside the working
    // directory), that names the catalogue itself, or that an earlier entry
    // uses already (unless the file's first line holds this entry's key) is
    // dropped from its entry, which then gets a new name when a table is stored
    // for it. CRLF line ends read like LF. A catalogue that is no regular file, is
    // larger than maxFileBytes, has a line longer than maxLineLength or cannot be read
    // is not used and never written over (problem() tells why). The entries left out (a name
    // refused so, an identity cut on the last line) would be lost to the next save: that save
    // first keeps the catalogue as read beside it.
    void load();
    // Writes the catalogue on the road of the stored files, over the catalogue as this store last
    // read it only; false (the old catalogue unchanged, failure() telling why) when it could not
    // be written, was not readable, or another program wrote it since (addTable then reads it
    // again). A catalogue read with entries left out is first kept as read in a new file
    // "calibrations.txt.damaged" (".1", ... when taken; takeKeptAs names it); where that cannot
    // be written, it is not written over either.
    bool save();
    // Where the last save kept the catalogue as read; empty when it kept nothing. Told once.
    std::string takeKeptAs();
    // Why the catalogue file was not used; empty when it was.
    std::string const &problem() const { return m_problem; }
    // Why the last save or new entry failed (English, for the engine's reports).
    std::string const &failure() const { return m_failure; }
    std::string catalogFileName() const { return m_path + _catalogFileName; }

    std::string getIdPath(std::string id) const;
    iterator getIdElement(std::string id);
    // Seconds since the epoch in decimal, counted up until no entry uses the name
    // and no file of that name exists in the folder.
    std::string generateFileName() const;
    // The entry of id, appended when missing; an entry without a file name gets a
    // new one and the catalogue file is saved, read again first so that the entries
    // another program stored meanwhile stay. end() when that save failed.
    iterator addTable(std::string id);
    void removeTable(iterator entry);

    Entries const &entries() const { return m_entries; }
    iterator end() { return m_entries.end(); }

private:
    enum class Written { Done, ChangedMeanwhile, Failed };
    Written write();
    // The number of entries whose file name was dropped.
    std::size_t dropSharedFileNames();

    std::string m_path;
    Entries m_entries;
    std::string m_problem;
    std::string m_asRead; // the file's bytes when entries were left out at its reading
    std::string m_keptAs;
    std::string m_failure;
};

// Keeps one calibration table per channel on disk in the engine's working directory.
class CalibrationStore
{
public:
    using Bindings = std::map<int, IdFile>;

    CalibrationStore();
    ~CalibrationStore();

    void setPath(std::string path);
    std::string path() const { return m_path; }
    // The folder followed directly by name (the folder ends in a separator).
    std::string path(std::string name) const { return m_path + name; }

    // Binds channel to the identity of the instrument it belongs to (its own
    // channel number instrumentChannel) and, once the folder is set, reads the
    // table stored for them; setPath reads the tables of the bound channels.
    void setInstrumentId(int channel, std::string id, int instrumentChannel = 1);
    std::string instrumentId(int channel) const;

    CalibrationTable calibrationTable(int channel) const;
    bool setCalibrationTable(CalibrationTable &&table);
    // Writes the table to entry's file on the road of the stored files: all points are
    // checked first, the data go to a temporary file in the same folder that then replaces
    // the table as this store read it, so a failure leaves the stored table as it was. True
    // when the file was replaced. A table another program saved since this store read it stays,
    // and this one goes beside it ("<file>.conflict"), recorded as a problem. A file there that
    // this store would not use whole (see readCalibrationFile) is never lost to the save: its
    // bytes are first kept in a new file "<file>.damaged" (".1", ... when taken), and where
    // they cannot be read or kept the file is left as it is and the table not stored; either
    // is recorded as a problem naming the files.
    bool saveCalibrationTable(CalibrationTable const &table, IdFile const &entry);
    // Bounds of a table file: far above any real one (a point is one short line).
    static constexpr std::size_t maxTableBytes = 16 * 1024 * 1024;
    static constexpr std::size_t maxTableLineLength = 4096;

    // A file with a point out of bounds is skipped (reported, with the file and
    // line, to the error report) and the channel's table stays empty. So is a file
    // that is no regular file, is too large or has too long a line. A file cut in
    // the middle of a line loses that line; one whose points stop before its end
    // keeps the points before. Each of these is recorded as a problem.
    void readCalibrationFile(int channel, std::string const &file, std::string const &key);
    // The problems found since the last call, oldest first.
    std::vector<CalibrationProblem> takeProblems();
    // Where the store reports what it refuses; nothing is reported without one.
    void setErrorReport(std::function<void(std::string const &)> report) { m_report = std::move(report); }
    std::string calibrationFileName(int channel, Bindings::const_iterator &binding) const;

    CalibrationsCatalog const *catalog() const { return m_catalog.get(); }

private:
    enum class Saved { Written, KeptBeside, LeftAlone, Failed };
    // failure, when given, receives why a failed save failed (English).
    Saved writeTable(CalibrationTable const &table, IdFile const &entry, std::string *failure);
    // Keeps the bytes of the file a save of channel's table (key) would replace when the
    // store would not use them whole; keptAs names the copy (made tells whether this call
    // wrote it). False when they cannot be read or kept: the file is then left alone.
    bool keepUnusableTable(std::string const &file, int channel, std::string const &key, std::string &keptAs,
                           bool &made);
    void report(std::string const &text) const
    {
        if (m_report)
            m_report(text);
    }
    void addProblem(CalibrationProblem::Kind kind, int channel, std::string const &file,
                    std::string const &detail, std::string const &keptAs = std::string());

    // Problems kept until taken; beyond the bound the oldest go.
    static constexpr std::size_t maxProblems = 64;

    std::string m_path;
    Bindings m_bindings;
    std::map<int, std::string> m_keys; // catalogue key of each bound channel
    std::function<void(std::string const &)> m_report;
    std::unique_ptr<CalibrationsCatalog> m_catalog;
    std::set<CalibrationTable> m_tables;
    std::vector<CalibrationProblem> m_problems;
};

} // namespace signalAnalyzer
