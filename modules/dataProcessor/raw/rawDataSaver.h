#pragma once

// Writes one channel's raw oscillogram to disk, exactly as it was acquired:
// - Binary: a text header file (name + ".txt") describing a data file (name + ".bin") of raw
//   32-bit floats in the machine's byte order, I/Q data as (real, imaginary) pairs;
// - Text: one file (name + ".txt") holding the header lines, then one line per point
//   (frequency in MHz and value).
// Files that cannot be opened are skipped silently; the counters then stay as they were.
// Only regular files (or new ones) are written: a save whose file is a FIFO, a device or a
// link to one is switched off before anything is opened.

#include <complex>
#include <string>
#include <vector>

#include "dataProcessor/processing/math/range.h"

namespace signalAnalyzer {

class DataSaver
{
public:
    enum FileFormat { Binary = 0, Text = 1 };

    DataSaver() = default;

    void setFileName(std::string name) { _fileName = std::move(name); }
    void setPath(std::string path) { _path = std::move(path); }
    void setMetaInfo(std::string text) { _metaInfo = std::move(text); }
    // Abscissa of the text layout in Hz, one entry per point of the oscillogram.
    void setXvector(std::vector<float> x) { _xVector = std::move(x); }
    void setFileFormat(FileFormat format) { _format = format; }
    FileFormat fileFormat() const { return _format; }

    const std::string &fileName() const { return _fileName; }
    const std::string &path() const { return _path; }
    const std::string &metaInfo() const { return _metaInfo; }

    bool enabled() const { return _enabled; }
    // Completed saves since the saver was last enabled.
    unsigned nblocksWritten() const { return _nblocks; }
    // Values written to the data file since it was last emptied.
    unsigned valuesWritten() const { return _nWritten; }

    // Switching on starts a save (counters at 0); switching off counts one completed save.
    void setEnabled(bool on);

    std::string fileSuffix() const;
    std::string dataFileName() const;
    std::string filePath() const;
    // The header's path: always ".txt", so in the text layout header and data share one file.
    std::string headerFilePath() const;

    // While enabled: empties the data file (it exists afterwards) and restarts the count.
    void reset();
    // While enabled: reset(), then the header file rewritten with the meta text and "\n".
    void saveHeader();

    // While enabled: appends n values (raw bytes in the binary layout, lines in the text layout).
    template <typename T>
    void save(unsigned n, T const *values) const;
    // While enabled: appends one line per value to the data file.
    template <typename T>
    void saveText(Range<T const> values) const;

private:
    static bool writable(const std::string &path);

    std::string _fileName = "oscillogramm";
    std::string _path;
    std::string _metaInfo;
    bool _enabled = false;
    FileFormat _format = Text;
    unsigned _nblocks = 0;
    std::vector<float> _xVector;
    // Mutable: the save calls count what they wrote while the saver itself stays const for them.
    mutable unsigned _nWritten = 0;
};

extern template void DataSaver::save<float>(unsigned, float const *) const;
extern template void DataSaver::save<std::complex<float>>(unsigned, std::complex<float> const *) const;
extern template void DataSaver::saveText<float>(Range<float const>) const;
extern template void DataSaver::saveText<std::complex<float>>(Range<std::complex<float> const>) const;

} // namespace signalAnalyzer
