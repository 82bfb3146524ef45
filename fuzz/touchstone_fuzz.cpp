// Touchstone reader: every input either reads or throws the reader's own error.
#include "fuzzfile.h"

#include "exceptions.h"
#include "instruments/touchstone/touchstone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses the port count the file name announces.
    const bool twoPort = size > 0 && (data[0] & 1);
    const std::string file = writeFuzzFile(twoPort ? "fuzz.s2p" : "fuzz.s1p", data, size);
    try {
        signalAnalyzer::TouchstoneFileParser parser(file);
        if (parser.isOk()) {
            for (auto s : parser.definedSvalues())
                (void)parser.Svalues(s);
            (void)parser.frequencies();
        }
    } catch (signalAnalyzer::InvObjectException const &) {
    }
    return 0;
}
