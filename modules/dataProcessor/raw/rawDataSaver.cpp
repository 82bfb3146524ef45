#include "dataProcessor/raw/rawDataSaver.h"

#include "storedText.h"

#include <fstream>
#include <iomanip>
#include <ios>

namespace signalAnalyzer {

void DataSaver::setEnabled(bool on)
{
    _enabled = on;
    if (on) {
        _nblocks = 0;
        _nWritten = 0;
    } else {
        ++_nblocks;
    }
}

std::string DataSaver::fileSuffix() const
{
    return _format == Text ? ".txt" : ".bin";
}

std::string DataSaver::dataFileName() const
{
    return _fileName + fileSuffix();
}

std::string DataSaver::filePath() const
{
    // A separator already at the end of the path stays, giving a double separator.
    if (_path.empty())
        return dataFileName();
    return _path + "/" + dataFileName();
}

std::string DataSaver::headerFilePath() const
{
    const std::string name = _fileName + ".txt";
    if (_path.empty())
        return name;
    return _path + "/" + name;
}

bool DataSaver::writable(const std::string &path)
{
    // The folder is the operator's: a FIFO there would block the processor until someone
    // reads it, and a link to a device would have the samples written into the device.
    return storedText::isReplaceable(path);
}

void DataSaver::reset()
{
    if (!_enabled)
        return;
    if (!writable(filePath())) {
        _enabled = false;
        return;
    }
    std::ofstream file(filePath(), std::ios::out | std::ios::trunc | std::ios::binary);
    _nWritten = 0;
}

void DataSaver::saveHeader()
{
    if (!_enabled)
        return;
    reset();
    if (!_enabled || !writable(headerFilePath())) {
        _enabled = false;
        return;
    }
    std::ofstream file(headerFilePath(), std::ios::out | std::ios::trunc);
    if (file.is_open() && !_metaInfo.empty())
        file << _metaInfo << "\n";
}

template <typename T>
void DataSaver::save(unsigned n, T const *values) const
{
    if (!_enabled)
        return;
    if (_format == Text) {
        saveText(Range<T const>(n, values));
        return;
    }
    if (!writable(filePath()))
        return;
    // Binary mode: bytes of value 10 must reach the file unchanged.
    std::ofstream file(filePath(), std::ios::out | std::ios::app | std::ios::binary);
    if (!file.is_open())
        return;
    file.write(reinterpret_cast<const char *>(values), static_cast<std::streamsize>(n * sizeof(T)));
    _nWritten += n;
}

template <typename T>
void DataSaver::saveText(Range<T const> values) const
{
    if (!_enabled || !writable(filePath()))
        return;
    std::ofstream file(filePath(), std::ios::out | std::ios::app);
    if (!file.is_open())
        return;
    const unsigned n = static_cast<unsigned>(values.size());
    if (!_xVector.empty()) {
        if (_xVector.size() < static_cast<std::size_t>(_nWritten) + n) {
            file << "\nError";
            return;
        }
        unsigned i = _nWritten;
        for (const T &v : values) {
            file << std::fixed << std::setprecision(6) << _xVector[i++] * 1e-6 << "\t"
                 << std::scientific << std::setprecision(6) << v << "\n";
        }
    } else {
        file << std::scientific << std::setprecision(6);
        for (const T &v : values)
            file << v << "\n";
    }
    _nWritten += n;
}

template void DataSaver::save<float>(unsigned, float const *) const;
template void DataSaver::save<std::complex<float>>(unsigned, std::complex<float> const *) const;
template void DataSaver::saveText<float>(Range<float const>) const;
template void DataSaver::saveText<std::complex<float>>(Range<std::complex<float> const>) const;

} // namespace signalAnalyzer
