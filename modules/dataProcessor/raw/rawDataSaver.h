#pragma once

// Writes one channel's raw oscillogram to disk, exactly as it was acquired:
// - Binary: a text header file (name + ".txt") describing a data file (name + ".bin") of raw
//   32-bit floats in the machine's byte order, I/Q data as (real, imaginary) pairs; the
//   header's last line names its data file;
// - Text: one file (name + ".txt") holding the header lines, then one line per point
//   (frequency in MHz and value).
// A capture never replaces a file: it takes the first free name of the channel (name, then
// name_2, name_3, ...), is written whole to temporary files beside its final ones, every write
// checked, and only a complete capture gets its names. What became of a capture (the files
// written, or why none were) is kept for takeOutcome().

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "dataProcessor/processing/math/range.h"
#include "rawCapture.h"

namespace signalAnalyzer {

class DataSaver
{
public:
    enum FileFormat { Binary = 0, Text = 1 };

    DataSaver() = default;
    // An unfinished capture leaves nothing behind.
    ~DataSaver();
    DataSaver(const DataSaver &) = delete;
    DataSaver &operator=(const DataSaver &) = delete;

    void setFileName(std::string name) { _fileName = std::move(name); }
    void setPath(std::string path) { _path = std::move(path); }
    // The header text; the binary layout adds the line naming the data file.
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
    // Values written in the capture in progress (or the last one).
    unsigned valuesWritten() const { return _nWritten; }

    // Switching on starts a save (counters at 0); switching off counts one completed save
    // and gives a capture in progress its final names.
    void setEnabled(bool on);

    std::string fileSuffix() const;
    // Names of the capture in progress or the last one; before the first, of the plain name.
    std::string dataFileName() const;
    std::string filePath() const;
    // The header's path: always ".txt", so in the text layout header and data share one file.
    std::string headerFilePath() const;

    // While enabled: drops what the capture in progress wrote; the next header starts it anew.
    // Files on disk are never touched.
    void reset();
    // While enabled: starts a capture under the first free name; in the text layout the header
    // lines come first.
    void saveHeader();

    // While a capture is open: appends n values (raw bytes in the binary layout, lines in the
    // text layout). A failed write ends the capture without files.
    template <typename T> void save(unsigned n, T const *values);
    // While a capture is open: appends one line per value.
    template <typename T> void saveText(Range<T const> values);

    // What became of the last capture, once: set when it was stored or given up.
    std::optional<RawCapture> takeOutcome();

    // Highest number tried for a free name.
    static constexpr unsigned maxNumber = 9999;

private:
    std::string joined(const std::string &name) const;
    std::string captureBase() const;
    bool chooseFreeName();
    bool writeBytes(const std::string &bytes);
    std::string headerText() const;
    void commit();
    void fail(RawCapture::Problem problem, int error);
    void discard();
    std::vector<std::string> finalFiles() const;

    std::string _fileName = "oscillogramm";
    std::string _path;
    std::string _metaInfo;
    bool _enabled = false;
    FileFormat _format = Text;
    unsigned _nblocks = 0;
    std::vector<float> _xVector;
    unsigned _nWritten = 0;
    // Number of the capture's name: 1 is the plain name, k > 1 adds "_k".
    unsigned _number = 1;
    // The open temporary data file of the capture in progress (-1: none).
    int _dataFd = -1;
    std::string _dataTemporary;
    std::optional<RawCapture> _outcome;
};

extern template void DataSaver::save<float>(unsigned, float const *);
extern template void DataSaver::save<std::complex<float>>(unsigned, std::complex<float> const *);
extern template void DataSaver::saveText<float>(Range<float const>);
extern template void DataSaver::saveText<std::complex<float>>(Range<std::complex<float> const>);

} // namespace signalAnalyzer
