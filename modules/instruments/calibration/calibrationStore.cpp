#include "instruments/calibration/calibrationStore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <locale>
#include <sstream>
#include <sys/stat.h>

#include "exceptions.h"
#include "storedText.h"

namespace signalAnalyzer {

namespace {

bool fileExists(std::string const &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool readLine(std::istream &in, std::string &line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::string firstLineOf(std::string const &path)
{
    std::string text;
    if (storedText::readRegularFile(path, CalibrationStore::maxTableBytes, text) !=
        storedText::ReadStatus::Ok)
        return std::string();
    std::istringstream in(text);
    std::string line;
    readLine(in, line);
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

// Saves are written beside the table files and renamed over the target. The temporary
// names do not grow with the target's, so that a target name of any allowed length can be
// replaced; each is unique, so that two programs saving at once never share one.
std::string temporaryPrefix(std::string const &folder)
{
    return folder + CalibrationTable::savingPrefix;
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
    std::string text;
    const storedText::ReadStatus status = storedText::readRegularFile(catalogFileName(), maxFileBytes, text);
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
    while (in.good()) {
        std::string id;
        readLine(in, id);
        if (!in.good())
            break; // an identity on an unterminated last line is dropped
        std::string fileName;
        readLine(in, fileName);
        // The catalogue is a text file anyone can edit: a name that could point
        // outside the working directory, or at the catalogue itself, is never
        // used for reading or writing.
        if (!fileName.empty() && (!calibration::isPlainFileName(fileName) || fileName == _catalogFileName))
            fileName.clear();
        m_entries.emplace_back(0, std::move(id), std::move(fileName));
    }
    dropSharedFileNames();
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](IdFile const &a, IdFile const &b) { return a.id < b.id; });
}

// Two entries naming one file would overwrite each other's table: the file
// stays with the entry whose key its first line holds (else the first one).
void CalibrationsCatalog::dropSharedFileNames()
{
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
            if (entry != keeper)
                entry->fileName.clear();
    }
}

bool CalibrationsCatalog::save() const
{
    // A catalogue that could not be read holds entries this one does not know.
    if (!m_problem.empty())
        return false;
    std::string content;
    for (const auto &entry : m_entries)
        content += entry.id + "\n" + entry.fileName + "\n";
    // Beyond the bounds (an identity longer than a line may be) the next start could not read
    // the catalogue and would lose every stored calibration: the old one stays.
    if (!withinReadBounds(content, maxFileBytes, maxLineLength))
        return false;
    return storedText::replaceFile(catalogFileName(), temporaryPrefix(m_path), content);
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
    if (it == m_entries.end() || it->fileName.empty()) {
        // The catalogue is about to be written: another program on this folder (a second
        // window) may have stored tables since this one read it, and their entries stay.
        load();
        it = getIdElement(id);
    }
    const bool added = it == m_entries.end();
    if (added) {
        m_entries.emplace_back(0, std::move(id));
        it = m_entries.end() - 1;
    }
    if (it->fileName.empty()) {
        it->fileName = generateFileName();
        if (!save()) {
            if (added)
                m_entries.pop_back();
            else
                it->fileName.clear();
            return m_entries.end();
        }
    }
    return it;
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
    if (entry == m_catalog->end() || !entry->isOk()) {
        addProblem(CalibrationProblem::Kind::CatalogueNotSaved, table.channel(), m_catalog->catalogFileName(),
                   m_catalog->problem().empty() ? "cannot be written" : m_catalog->problem());
        return false;
    }
    if (saveCalibrationTable(table, *entry)) {
        binding->second.fileName = entry->fileName;
        m_tables.erase(table);
        m_tables.insert(std::move(table));
        return true;
    }
    addProblem(CalibrationProblem::Kind::TableNotSaved, table.channel(), path(entry->fileName),
               "cannot be written");
    return false;
}

bool CalibrationStore::saveCalibrationTable(CalibrationTable const &table, IdFile const &entry)
{
    if (!calibration::isPlainFileName(entry.fileName) ||
        entry.fileName == CalibrationsCatalog::_catalogFileName)
        return false;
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
        return false;
    return storedText::replaceFile(path(entry.fileName), temporaryPrefix(m_path), text);
}

void CalibrationStore::readCalibrationFile(int channel, std::string const &file, std::string const &key)
{
    if (file.empty())
        return;
    std::string text;
    const storedText::ReadStatus status = storedText::readRegularFile(file, maxTableBytes, text);
    if (status == storedText::ReadStatus::Missing) {
        m_tables.insert(CalibrationTable(channel)); // keeps a table already there
        return;
    }
    if (status != storedText::ReadStatus::Ok) {
        report("calibration file " + file + " skipped: " + storedText::describe(status));
        addProblem(CalibrationProblem::Kind::TableUnreadable, channel, file, storedText::describe(status));
        return;
    }
    if (const int line = firstLongLine(text, maxTableLineLength)) {
        const std::string detail = "line " + std::to_string(line) + " too long";
        report("calibration file " + file + " skipped: " + detail);
        addProblem(CalibrationProblem::Kind::TableUnreadable, channel, file, detail);
        return;
    }
    // A file cut in the middle of a line: that line could hold half a number.
    std::string cutDetail;
    if (!text.empty() && text.back() != '\n') {
        const std::size_t lastEnd = text.rfind('\n');
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        cutDetail = "line " + std::to_string(lines + 1) + " cut";
        text.erase(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    CalibrationTable table(channel);
    std::string fileId;
    try {
        if (!calibration::inputTable(in, table, fileId, 0)) {
            report("calibration file " + file + " skipped: no table header");
            addProblem(CalibrationProblem::Kind::TableUnreadable, channel, file, "no table header");
            return;
        }
    } catch (const Exception &e) {
        // One bad file must not cost the other channels their tables, nor stop
        // the measurement: this channel measures uncorrected.
        report("calibration file " + file + " skipped: " + e.what());
        addProblem(CalibrationProblem::Kind::TableBadPoint, channel, file, e.what());
        return;
    }
    if (fileId != key) {
        addProblem(CalibrationProblem::Kind::TableOfOtherInstrument, channel, file, fileId);
        return;
    }
    // Reading stops at the first line without a pair of numbers: when that was
    // before the end, the lines from there on are lost to the table.
    if (cutDetail.empty() && !in.eof())
        cutDetail = "points stop before the end of the file";
    if (!cutDetail.empty()) {
        report("calibration file " + file + " read in part: " + cutDetail);
        addProblem(CalibrationProblem::Kind::TableCut, channel, file, cutDetail);
    }
    m_tables.insert(std::move(table));
}

void CalibrationStore::addProblem(CalibrationProblem::Kind kind, int channel, std::string const &file,
                                  std::string const &detail)
{
    if (m_problems.size() >= maxProblems)
        m_problems.erase(m_problems.begin());
    m_problems.push_back(CalibrationProblem{kind, channel, file, detail});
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
