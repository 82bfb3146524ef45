// The cable calibration file of the amplitude calibrator (read on the pool by the calibrator;
// here the reader itself).
#include "fuzzfile.h"
#include "panelfuzz.h"

#include "calibration/cablefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication("cable_file_fuzz");
    const QString file = QString::fromStdString(writeFuzzFile("cable.txt", data, size));
    const CableFile::Content content = CableFile::read(file);
    (void)CableFile::badLinesReport(content);
    return 0;
}
