// The cable calibration file of the amplitude calibrator.
#include "fuzzfile.h"
#include "panelfuzz.h"

#include "calibration/instrumentcalibrator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication("cable_file_fuzz");
    const QString file = QString::fromStdString(writeFuzzFile("cable.txt", data, size));
    InstrumentCalibrator calibrator(CalibrationType{});
    calibrator.onSetCableCalibrDataFile(file);
    (void)calibrator.getCableCalibrCoeff(1e9, 1e6);
    return 0;
}
