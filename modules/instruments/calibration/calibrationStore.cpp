#include "instruments/calibration/calibrationStore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <locale>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "exceptions.h"
#include "storedText.h"

#include <storedroad.h>

namespace signalAnalyzer {

namespace {

bool fileExists(std::string const &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string firstLineOf(std::string const &path)
{
    std::string text;
    if (storedText::readRegularFile(path, CalibrationStore::maxTableBytes, text) !=
        storedText::ReadStatus::Ok)
        return std::string();
    std::istringstream in(text);
    std::string line;
    storedText::readLine(in, line);
    return line;
}

// The first line longer than maxLength, counted from 1; 0 when there is none.
int firstLongLine(std::string const &text, std::size_t maxLength)
{
    int line = 1;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > maxLength)
            return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

// What its reader takes: a file the store writes must read back.
bool withinReadBounds(std::string const &text, std::size_t maxBytes, std::size_t maxLineLength)
{
    return text.size() <= maxBytes && firstLongLine(text, maxLineLength) == 0;
}

// A table file as the store reads it: what is wrong with it, if anything, and what it gives.
struct TableReading
{
    storedText::ReadStatus status = storedText::ReadStatus::Missing;
    bool hasProblem = false;
    CalibrationProblem::Kind problem = CalibrationProblem::Kind::TableUnreadable;
    std::string detail;
    bool used = false; // the table (whole, or up to the damage) is used
    CalibrationTable table;

    void refuse(CalibrationProblem::Kind kind, std::string text)
    {
        hasProblem = true;
        problem = kind;
        detail = std::move(text);
    }
    // Used whole: no save loses anything of it.
    bool whole() const { return status == storedText::ReadStatus::Ok && !hasProblem; }
};

// How a table is read: for its use, which a later save compares the file with, or as a save's
// own look at what it would replace.
enum class Reader { ForUse, SavesLook };

// Reads the table file of channel (catalogued under key); bytes receives what was read.
TableReading readTable(std::string const &file, int channel, std::string const &key, std::string &bytes,
                       Reader reader)
{
    using Kind = CalibrationProblem::Kind;
    TableReading reading;
    reading.table = CalibrationTable(channel);
    storedRoad::Reading read = reader == Reader::ForUse
                                   ? storedRoad::read(file, CalibrationStore::maxTableBytes)
                                   : storedRoad::look(file, CalibrationStore::maxTableBytes);
    reading.status = read.status;
    bytes.swap(read.bytes);
    if (reading.status == storedText::ReadStatus::Missing)
        return reading;
    if (reading.status != storedText::ReadStatus::Ok) {
        reading.refuse(Kind::TableUnreadable, storedText::describe(reading.status));
        return reading;
    }
    if (const int line = firstLongLine(bytes, CalibrationStore::maxTableLineLength)) {
        reading.refuse(Kind::TableUnreadable, "line " + std::to_string(line) + " too long");
        return reading;
    }
    // A file cut in the middle of a line: that line could hold half a number.
    std::string text = bytes;
    std::string cutDetail;
    if (!text.empty() && text.back() != '\n') {
        const std::size_t lastEnd = text.rfind('\n');
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        cutDetail = "line " + std::to_string(lines + 1) + " cut";
        text.erase(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string fileId;
    try {
        if (!calibration::inputTable(in, reading.table, fileId, 0)) {
            reading.refuse(Kind::TableUnreadable, "no table header");
            return reading;
        }
    } catch (const Exception &e) {
        reading.refuse(Kind::TableBadPoint, e.what());
        return reading;
    }
    if (fileId != key) {
        reading.refuse(Kind::TableOfOtherInstrument, fileId);
        return reading;
    }
    // Reading stops at the first line without a pair of numbers: when that was
    // before the end, the lines from there on are lost to the table.
    if (cutDetail.empty() && !in.eof())
        cutDetail = "points stop before the end of the file";
    if (!cutDetail.empty())
        reading.refuse(Kind::TableCut, cutDetail);
    reading.used = true;
    return reading;
}

// A catalogue read again and written with this store's entries: another program that wrote it
// in between gets its entries merged by a reading once more; more would mean a program writing
// it without end.
constexpr int catalogueWrites = 3;

// The rules of the engine's saves: a file another program saved since this one read it stays,
// and this one's own new content goes beside it.
const storedRoad::SaveRules tableRules{storedRoad::Standing::Holds, storedRoad::WhenChanged::KeepBeside};
// The catalogue instead is read again and merged.
const storedRoad::SaveRules catalogueRules{storedRoad::Standing::Holds, storedRoad::WhenChanged::Tell};

bool ownContent()
{
    return true;
}

} // namespace

namespace calibration {

bool isPlainFileName(std::string const &name)
{
    if (name.empty() || name == ".")
        return false;
    if (name.find_first_of("/\\") != std::string::npos)
        return false;
    if (name.find("..") != std::string::npos)
        return false;
    return name.find('\0') == std::string::npos;
}

std::string escapeIdentity(std::string const &id)
{
    static const char hex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(id.size());
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            escaped += "\\x";
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xf];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string tableKey(std::string const &id, int instrumentChannel)
{
    std::string key = escapeIdentity(id);
    if (instrumentChannel > 1)
        key += "\tchannel " + std::to_string(instrumentChannel);
    return key;
}

} // namespace calibration

const std::string CalibrationsCatalog::_catalogFileName = "calibrations.txt";

CalibrationsCatalog::CalibrationsCatalog(std::string path) : m_path(std::move(path))
{
    load();
}

void CalibrationsCatalog::load()
{
    m_problem.clear();
    // Remembered: a save replaces only the catalogue as read here.
    storedRoad::Reading reading = storedRoad::read(catalogFileName(), maxFileBytes);
    const storedText::ReadStatus status = reading.status;
    std::string text;
    text.swap(reading.bytes);
    if (status == storedText::ReadStatus::Missing)
        return;
    if (status != storedText::ReadStatus::Ok) {
        m_problem = storedText::describe(status);
        return;
    }
    if (const int line = firstLongLine(text, maxLineLength)) {
        m_problem = "line " + std::to_string(line) + " too long";
        return;
    }
    std::istringstream in(text);
    m_entries.clear();
    std::size_t leftOut = 0;
    while (in.good()) {
        std::string id;
        storedText::readLine(in, id);
        if (!in.good()) {
            leftOut += !id.empty(); // an identity on an unterminated last line is dropped
            break;
        }
        std::string fileName;
        storedText::readLine(in, fileName);
        // The catalogue is a text file anyone can edit: a name that could point
        // outside the working directory, or at the catalogue itself, is never
        // used for reading or writing.
        if (!fileName.empty() && (!calibration::isPlainFileName(fileName) || fileName == _catalogFileName)) {
            fileName.clear();
            ++leftOut;
        }
        m_entries.emplace_back(0, std::move(id), std::move(fileName));
    }
    leftOut += dropSharedFileNames();
    m_asRead = leftOut > 0 ? text : std::string();
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](IdFile const &a, IdFile const &b) { return a.id < b.id; });
}

// Two entries naming one file would overwrite each other's table: the file
// stays with the entry whose key its first line holds (else the first one).
std::size_t CalibrationsCatalog::dropSharedFileNames()
{
    std::size_t dropped = 0;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->fileName.empty())
            continue;
        std::vector<IdFile *> sharing{&*it};
        for (auto other = it + 1; other != m_entries.end(); ++other)
            if (other->fileName == it->fileName)
                sharing.push_back(&*other);
        if (sharing.size() == 1)
            continue;
        const std::string owner = firstLineOf(m_path + it->fileName);
        IdFile *keeper = sharing.front();
        for (IdFile *entry : sharing)
            if (entry->id == owner) {
                keeper = entry;
                break;
            }
        for (IdFile *entry : sharing)
            if (entry != keeper) {
                entry->fileName.clear();
                ++dropped;
            }
    }
    return dropped;
}

bool CalibrationsCatalog::save()
{
    return write() == Written::Done;
}

CalibrationsCatalog::Written CalibrationsCatalog::write()
{
    m_keptAs.clear();
    m_failure.clear();
    // A catalogue that could not be read holds entries this one does not know.
    if (!m_problem.empty()) {
        m_failure = m_problem;
        return Written::Failed;
    }
    std::string content;
    for (const auto &entry : m_entries)
        content += entry.id + "\n" + entry.fileName + "\n";
    // Beyond the bounds (an identity longer than a line may be) the next start could not read
    // the catalogue and would lose every stored calibration: the old one stays.
    if (!withinReadBounds(content, maxFileBytes, maxLineLength)) {
        m_failure = "larger than its reader takes";
        return Written::Failed;
    }
    // The entries left out at the reading go with this save: the file as read stays beside it.
    bool made = false;
    storedRoad::Reading asRead;
    asRead.path = catalogFileName();
    asRead.status = storedText::ReadStatus::Ok;
    asRead.bytes = m_asRead;
    const std::string keptAs = m_asRead.empty() ? std::string() : storedRoad::keepAsRead(asRead, &made);
    if (!m_asRead.empty() && keptAs.empty()) {
        m_failure = "no copy can be written";
        return Written::Failed;
    }
    const storedRoad::Saved saved =
        storedRoad::save(catalogFileName(), content, maxFileBytes, ownContent, catalogueRules);
    if (saved.outcome != storedRoad::Outcome::Written) {
        // The file stays as it was: a copy of it written just now would only puzzle.
        if (made)
            storedRoad::remove(keptAs);
        if (saved.outcome == storedRoad::Outcome::Changed)
            return Written::ChangedMeanwhile;
        m_failure = saved.failure == storedRoad::Failure::Write        ? storedRoad::describe(saved.error)
                    : saved.failure == storedRoad::Failure::NotRegular ? "not a regular file"
                                                                       : "cannot be written";
        return Written::Failed;
    }
    m_asRead.clear();
    m_keptAs = keptAs;
    return Written::Done;
}

std::string CalibrationsCatalog::takeKeptAs()
{
    std::string keptAs;
    keptAs.swap(m_keptAs);
    return keptAs;
}

std::string CalibrationsCatalog::getIdPath(std::string id) const
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](IdFile const &e) { return e.id == id; });
    return it == m_entries.end() ? std::string() : it->fileName;
}

CalibrationsCatalog::iterator CalibrationsCatalog::getIdElement(std::string id)
{
    return std::find_if(m_entries.begin(), m_entries.end(), [&](IdFile const &e) { return e.id == id; });
}

std::string CalibrationsCatalog::generateFileName() const
{
    // Two identities stored within one second must not share a file, and a file
    // left in the folder by someone else must not be overwritten.
    auto seconds = static_cast<long long>(std::time(nullptr));
    for (;; ++seconds) {
        const std::string name = std::to_string(seconds);
        const bool used = std::any_of(m_entries.begin(), m_entries.end(),
                                      [&](IdFile const &e) { return e.fileName == name; });
        if (!used && name != _catalogFileName && !fileExists(m_path + name))
            return name;
    }
}

CalibrationsCatalog::iterator CalibrationsCatalog::addTable(std::string id)
{
    auto it = getIdElement(id);
    if (it != m_entries.end() && !it->fileName.empty())
        return it;
    for (int i = 0; i < catalogueWrites; ++i) {
        // The catalogue is about to be written: another program on this folder (a second
        // window) may have stored tables since this one read it, and their entries stay.
        load();
        it = getIdElement(id);
        const bool added = it == m_entries.end();
        if (added) {
            m_entries.emplace_back(0, id);
            it = m_entries.end() - 1;
        }
        if (!it->fileName.empty())
            return it;
        it->fileName = generateFileName();
        switch (write()) {
        case Written::Done:
            return it;
        case Written::ChangedMeanwhile:
            break;
        case Written::Failed:
            if (added)
                m_entries.pop_back();
            else
                it->fileName.clear();
            return m_entries.end();
        }
    }
    m_failure = "another program writes it without end";
    load();
    return m_entries.end();
}

void CalibrationsCatalog::removeTable(iterator entry)
{
    m_entries.erase(entry);
}

CalibrationStore::CalibrationStore() = default;
CalibrationStore::~CalibrationStore() = default;

void CalibrationStore::setPath(std::string path)
{
    m_catalog = std::make_unique<CalibrationsCatalog>(path);
    m_path = std::move(path);
    if (!m_catalog->problem().empty()) {
        report("calibration catalogue " + m_catalog->catalogFileName() +
               " not used: " + m_catalog->problem());
        addProblem(CalibrationProblem::Kind::CatalogueUnreadable, 0, m_catalog->catalogFileName(),
                   m_catalog->problem());
    }
    m_tables.clear();
    for (auto &[channel, binding] : m_bindings) {
        const std::string &key = m_keys[channel];
        binding.fileName = m_catalog->getIdPath(key);
        readCalibrationFile(channel, binding.fileName.empty() ? std::string() : this->path(binding.fileName),
                            key);
    }
}

void CalibrationStore::setInstrumentId(int channel, std::string id, int instrumentChannel)
{
    const std::string key = calibration::tableKey(id, instrumentChannel);
    std::string fileName = m_catalog ? m_catalog->getIdPath(key) : std::string();
    m_bindings[channel] = IdFile(channel, std::move(id), fileName);
    m_keys[channel] = key;
    // Identities arrive after the folder (or before it; setPath then reads):
    // the channel's stored table is read now, whatever the order.
    if (m_catalog) {
        m_tables.erase(CalibrationTable(channel));
        readCalibrationFile(channel, fileName.empty() ? std::string() : path(fileName), key);
    }
}

std::string CalibrationStore::instrumentId(int channel) const
{
    auto it = m_bindings.find(channel);
    return it == m_bindings.end() ? std::string() : it->second.id;
}

CalibrationTable CalibrationStore::calibrationTable(int channel) const
{
    auto it = m_tables.find(CalibrationTable(channel));
    return it == m_tables.end() ? CalibrationTable(channel) : *it;
}

bool CalibrationStore::setCalibrationTable(CalibrationTable &&table)
{
    auto binding = m_bindings.find(table.channel());
    if (binding == m_bindings.end() || binding->second.id.empty() || !m_catalog)
        return false;
    auto entry = m_catalog->addTable(m_keys[table.channel()]);
    const std::string catalogueKeptAs = m_catalog->takeKeptAs();
    if (!catalogueKeptAs.empty())
        addProblem(CalibrationProblem::Kind::CatalogueKeptAsRead, table.channel(),
                   m_catalog->catalogFileName(), std::string(), catalogueKeptAs);
    if (entry == m_catalog->end() || !entry->isOk()) {
        addProblem(CalibrationProblem::Kind::CatalogueNotSaved, table.channel(), m_catalog->catalogFileName(),
                   m_catalog->failure().empty() ? "cannot be written" : m_catalog->failure());
        return false;
    }
    std::string failure;
    switch (writeTable(table, *entry, &failure)) {
    case Saved::Written:
    case Saved::KeptBeside: // told by writeTable; this program measures with its own table
        binding->second.fileName = entry->fileName;
        m_tables.erase(table);
        m_tables.insert(std::move(table));
        return true;
    case Saved::LeftAlone: // told by writeTable
        return false;
    case Saved::Failed:
        break;
    }
    addProblem(CalibrationProblem::Kind::TableNotSaved, table.channel(), path(entry->fileName),
               failure.empty() ? "cannot be written" : failure);
    return false;
}

bool CalibrationStore::saveCalibrationTable(CalibrationTable const &table, IdFile const &entry)
{
    return writeTable(table, entry, nullptr) == Saved::Written;
}

bool CalibrationStore::keepUnusableTable(std::string const &file, int channel, std::string const &key,
                                         std::string &keptAs, bool &made)
{
    std::string bytes;
    const TableReading reading = readTable(file, channel, key, bytes, Reader::SavesLook);
    // Nothing there, or a table this store uses whole: the save loses nothing. Not a regular
    // file: the save refuses to replace it anyway.
    if (reading.status == storedText::ReadStatus::Missing ||
        reading.status == storedText::ReadStatus::NotRegular || reading.whole())
        return true;
    std::string reason = "no copy can be written";
    if (reading.status == storedText::ReadStatus::Ok) {
        storedRoad::Reading asRead;
        asRead.path = file;
        asRead.status = reading.status;
        asRead.bytes = bytes;
        keptAs = storedRoad::keepAsRead(asRead, &made);
        if (!keptAs.empty())
            return true;
    } else {
        reason = storedText::describe(reading.status);
    }
    addProblem(CalibrationProblem::Kind::TableLeftAlone, channel, file, reason);
    return false;
}

CalibrationStore::Saved CalibrationStore::writeTable(CalibrationTable const &table, IdFile const &entry,
                                                     std::string *failure)
{
    if (!calibration::isPlainFileName(entry.fileName) ||
        entry.fileName == CalibrationsCatalog::_catalogFileName)
        return Saved::Failed;
    // Every point is checked before the file is touched: a bad point throws and
    // the stored table stays as it was.
    for (const auto &point : table.points())
        calibration::checkPoint(point);

    std::ostringstream out;
    out.imbue(std::locale::classic());
    calibration::outputTable(out, table, entry.id);
    const std::string text = out.str();
    // A table its reader would refuse would replace one it can read.
    if (!withinReadBounds(text, maxTableBytes, maxTableLineLength))
        return Saved::Failed;
    const std::string file = path(entry.fileName);
    std::string keptAs;
    bool made = false;
    if (!keepUnusableTable(file, table.channel(), entry.id, keptAs, made))
        return Saved::LeftAlone;
    const storedRoad::Saved saved = storedRoad::save(file, text, maxTableBytes, ownContent, tableRules);
    if (saved.outcome != storedRoad::Outcome::Written) {
        // The file stays as it was: a copy of it written just now would only puzzle.
        if (made)
            storedRoad::remove(keptAs);
        if (saved.outcome == storedRoad::Outcome::KeptBeside) {
            addProblem(CalibrationProblem::Kind::TableKeptBeside, table.channel(), file, std::string(),
                       saved.keptAs);
            return Saved::KeptBeside;
        }
        if (failure)
            *failure = saved.failure == storedRoad::Failure::Write        ? storedRoad::describe(saved.error)
                       : saved.failure == storedRoad::Failure::NotRegular ? "not a regular file"
                       : saved.failure == storedRoad::Failure::NotKept    ? "no copy can be written"
                                                                          : "cannot be written";
        return Saved::Failed;
    }
    if (!keptAs.empty())
        addProblem(CalibrationProblem::Kind::TableKeptAsRead, table.channel(), file, std::string(), keptAs);
    return Saved::Written;
}

void CalibrationStore::readCalibrationFile(int channel, std::string const &file, std::string const &key)
{
    if (file.empty())
        return;
    std::string bytes;
    TableReading reading = readTable(file, channel, key, bytes, Reader::ForUse);
    if (reading.status == storedText::ReadStatus::Missing) {
        m_tables.insert(CalibrationTable(channel)); // keeps a table already there
        return;
    }
    if (reading.hasProblem) {
        // One bad file must not cost the other channels their tables, nor stop the
        // measurement: a channel whose table is not used measures uncorrected.
        if (reading.problem != CalibrationProblem::Kind::TableOfOtherInstrument)
            report("calibration file " + file + (reading.used ? " read in part: " : " skipped: ") +
                   reading.detail);
        addProblem(reading.problem, channel, file, reading.detail);
    }
    if (reading.used)
        m_tables.insert(std::move(reading.table));
}

void CalibrationStore::addProblem(CalibrationProblem::Kind kind, int channel, std::string const &file,
                                  std::string const &detail, std::string const &keptAs)
{
    if (m_problems.size() >= maxProblems)
        m_problems.erase(m_problems.begin());
    m_problems.push_back(CalibrationProblem{kind, channel, file, detail, keptAs});
}

std::vector<CalibrationProblem> CalibrationStore::takeProblems()
{
    std::vector<CalibrationProblem> problems;
    problems.swap(m_problems);
    return problems;
}

std::string CalibrationStore::calibrationFileName(int channel, Bindings::const_iterator &binding) const
{
    if (!m_catalog)
        return std::string();
    auto it = m_bindings.find(channel);
    if (it == m_bindings.end())
        return std::string();
    binding = it;
    return path(it->second.fileName);
}

} // namespace signalAnalyzer
