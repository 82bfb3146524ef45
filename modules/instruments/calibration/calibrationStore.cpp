#include "instruments/calibration/calibrationStore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <locale>
#include <sys/stat.h>

#include "exceptions.h"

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
    std::ifstream in(path);
    std::string line;
    readLine(in, line);
    return line;
}

// Written beside the table files and renamed over the target: a short fixed
// name, so that a target name of any allowed length can be replaced.
const char *const kTemporaryName = ".calibration.tmp";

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

CalibrationsCatalog::CalibrationsCatalog(std::string path)
    : m_path(std::move(path))
{
    load();
}

void CalibrationsCatalog::load()
{
    std::ifstream in(catalogFileName());
    if (!in.is_open())
        return;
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

void CalibrationsCatalog::save() const
{
    std::ofstream out(catalogFileName(), std::ios::trunc);
    if (!out.is_open())
        return;
    for (const auto &entry : m_entries)
        out << entry.id << "\n" << entry.fileName << "\n";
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
    if (it == m_entries.end()) {
        m_entries.emplace_back(0, std::move(id));
        it = m_entries.end() - 1;
    }
    if (it->fileName.empty()) {
        it->fileName = generateFileName();
        save();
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
    m_tables.clear();
    for (auto &[channel, binding] : m_bindings) {
        const std::string &key = m_keys[channel];
        binding.fileName = m_catalog->getIdPath(key);
        readCalibrationFile(channel, binding.fileName.empty() ? std::string() : this->path(binding.fileName), key);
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
    if (!entry->isOk())
        return false;
    if (saveCalibrationTable(table, *entry)) {
        binding->second.fileName = entry->fileName;
        m_tables.erase(table);
        m_tables.insert(std::move(table));
        return true;
    }
    m_catalog->removeTable(entry);
    return false;
}

bool CalibrationStore::saveCalibrationTable(CalibrationTable const &table, IdFile const &entry)
{
    if (!calibration::isPlainFileName(entry.fileName) || entry.fileName == CalibrationsCatalog::_catalogFileName)
        return false;
    // Every point is checked before the file is touched: a bad point throws and
    // the stored table stays as it was.
    for (const auto &point : table.points())
        calibration::checkPoint(point);

    const std::string target = path(entry.fileName);
    const std::string temporary = path(kTemporaryName);
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out.is_open())
            return false;
        out.imbue(std::locale::classic());
        calibration::outputTable(out, table, entry.id);
        out.close();
        if (out.fail()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void CalibrationStore::readCalibrationFile(int channel, std::string const &file, std::string const &key)
{
    if (file.empty())
        return;
    std::ifstream in(file);
    if (!in.is_open()) {
        m_tables.insert(CalibrationTable(channel)); // keeps a table already there
        return;
    }
    in.imbue(std::locale::classic());
    CalibrationTable table(channel);
    std::string fileId;
    try {
        calibration::inputTable(in, table, fileId, 0);
    } catch (const Exception &e) {
        // One bad file must not cost the other channels their tables, nor stop
        // the measurement: this channel measures uncorrected.
        report("calibration file " + file + " skipped: " + e.what());
        return;
    }
    if (fileId == key)
        m_tables.insert(std::move(table));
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
