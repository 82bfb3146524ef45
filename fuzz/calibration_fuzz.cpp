// Calibration catalogue and table files: the input is split at the first NUL into
// the catalogue "calibrations.txt" and one table file that the catalogue may name.
#include "fuzzfile.h"

#include "exceptions.h"
#include "instruments/calibration/calibrationStore.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t *split = std::find(data, data + size, uint8_t(0));
    const size_t catalogSize = static_cast<size_t>(split - data);
    writeFuzzFile("calibrations.txt", data, catalogSize);
    const size_t rest = split == data + size ? 0 : size - catalogSize - 1;
    writeFuzzFile("table", split == data + size ? data : split + 1, rest);
    try {
        signalAnalyzer::CalibrationStore store;
        // The identity first: setting the path then reads the catalogue and its table.
        store.setInstrumentId(1, "OSC: fuzz");
        store.setPath(fuzzScratchFolder() + "/");
        (void)store.calibrationTable(1);
        store.readCalibrationFile(1, fuzzScratchFolder() + "/table", "OSC: fuzz");
        (void)store.calibrationTable(1);
        (void)store.takeProblems();
    } catch (signalAnalyzer::Exception const &) {
    }
    return 0;
}
