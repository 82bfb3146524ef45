#include "instruments/calibration/calibrationStore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <locale>
#include <sys/stat.h>

namespace signalAnalyzer {

namespace {

bool fileExists(std::string const &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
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
        std::getline(in, id);
        if (!in.good())
            break; // an identity on an unterminated last line is dropped
        std::string fileName;
        std::getline(in, fileName);
        // The catalogue is a text file anyone can edit: a name that could point
        // outside the working directory is never used for reading or writing.
        if (!fileName.empty() && !calibration::isPlainFileName(fileName))
            fileName.clear();
        m_entries.emplace_back(0, std::move(id), std::move(fileName));
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](IdFile const &a, IdFile const &b) { return a.id < b.id; });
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
        if (!used && !fileExists(m_path + name))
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
        binding.fileName = m_catalog->getIdPath(binding.id);
        readCalibrationFile(channel, binding.fileName.empty() ? std::string() : this->path(binding.fileName),
                            binding.id);
    }
}

void CalibrationStore::setInstrumentId(int channel, std::string id)
{
    std::string fileName = m_catalog ? m_catalog->getIdPath(id) : std::string();
    m_bindings[channel] = IdFile(channel, std::move(id), std::move(fileName));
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
    auto entry = m_catalog->addTable(binding->second.id);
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
    if (!calibration::isPlainFileName(entry.fileName))
        return false;
    // Every point is checked before the file is touched: a bad point throws and
    // the stored table stays as it was.
    for (const auto &point : table.points())
        calibration::checkPoint(point);

    const std::string target = path(entry.fileName);
    const std::string temporary = path("." + entry.fileName + ".tmp");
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

void CalibrationStore::readCalibrationFile(int channel, std::string const &file, std::string const &id)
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
    calibration::inputTable(in, table, fileId, 0);
    if (fileId == id)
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
