#pragma once

#include "calibrationTable.h"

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

} // namespace calibration

// The catalogue file "calibrations.txt": pairs of lines, identity then file name.
class CalibrationsCatalog
{
public:
    using Entries = std::vector<IdFile>;
    using iterator = Entries::iterator;

    static const std::string _catalogFileName;

    // Loads path + "calibrations.txt" at once.
    explicit CalibrationsCatalog(std::string path);

    // A file name that is not a plain name (it could reach outside the working
    // directory) is dropped from its entry, which then gets a new name when a
    // table is stored for it.
    void load();
    void save() const;
    std::string catalogFileName() const { return m_path + _catalogFileName; }

    std::string getIdPath(std::string id) const;
    iterator getIdElement(std::string id);
    // Seconds since the epoch in decimal, counted up until no entry uses the name
    // and no file of that name exists in the folder.
    std::string generateFileName() const;
    // The entry of id, appended when missing; an entry without a file name gets a
    // new one and the catalogue file is saved.
    iterator addTable(std::string id);
    void removeTable(iterator entry);

    Entries const &entries() const { return m_entries; }
    iterator end() { return m_entries.end(); }

private:
    std::string m_path;
    Entries m_entries;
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

    void setInstrumentId(int channel, std::string id);
    std::string instrumentId(int channel) const;

    CalibrationTable calibrationTable(int channel) const;
    bool setCalibrationTable(CalibrationTable &&table);
    // Writes the table to entry's file: all points are checked first, the data go
    // to a temporary file in the same folder that then replaces the old file, so
    // a failure leaves the stored table as it was. True when the file was replaced.
    bool saveCalibrationTable(CalibrationTable const &table, IdFile const &entry);
    void readCalibrationFile(int channel, std::string const &file, std::string const &id);
    std::string calibrationFileName(int channel, Bindings::const_iterator &binding) const;

    CalibrationsCatalog const *catalog() const { return m_catalog.get(); }

private:
    std::string m_path;
    Bindings m_bindings;
    std::unique_ptr<CalibrationsCatalog> m_catalog;
    std::set<CalibrationTable> m_tables;
};

} // namespace signalAnalyzer
