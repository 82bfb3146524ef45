// Touchstone rows read in pieces on several threads against one reader going through the same
// text: the same numbers, the same first failing line (reason, number, extent) and the same
// state after the last line. The whole-file harness (touchstone_fuzz) only meets the one-reader
// path: its inputs stay far below the size from which a file is cut into pieces.
#include "instruments/touchstone/touchstoneRows.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace signalAnalyzer::touchstone;

namespace {

struct Read
{
    std::vector<float> values;
    RowsRead result;
};

Read readIn(const char *text, std::size_t size, unsigned columns, unsigned pieces)
{
    Read read;
    read.result = readRows(text, size, columns, read.values, pieces);
    return read;
}

std::string describe(const std::optional<LineFailure> &failure)
{
    if (!failure)
        return "none";
    return failure->what + " at line " + std::to_string(failure->line);
}

[[noreturn]] void differ(const char *what, const std::string &one, const std::string &many, unsigned pieces)
{
    std::fprintf(stderr, "pieces %u: %s differs: one reader \"%s\", pieces \"%s\"\n", pieces, what,
                 one.c_str(), many.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the columns (one or two ports) and the number of pieces.
    const unsigned columns = (data[0] & 1) ? 9 : 3;
    const unsigned pieces = 2 + (data[0] >> 1) % 31;
    // A copy of exactly the text: a reader going past its end is then caught.
    const std::vector<char> text(data + 1, data + size);
    const Read one = readIn(text.data(), text.size(), columns, 1);
    const Read many = readIn(text.data(), text.size(), columns, pieces);

    if (describe(one.result.failure) != describe(many.result.failure))
        differ("first failure", describe(one.result.failure), describe(many.result.failure), pieces);
    if (one.result.failure) {
        if (one.result.failure->begin != many.result.failure->begin ||
            one.result.failure->end != many.result.failure->end)
            differ("extent of the failing line", describe(one.result.failure), describe(many.result.failure),
                   pieces);
        return 0; // the numbers of a failed read are of no use
    }
    if (one.values != many.values)
        differ("numbers", std::to_string(one.values.size()), std::to_string(many.values.size()), pieces);
    if (one.result.state.sawOptionLine != many.result.state.sawOptionLine)
        differ("option line seen", std::to_string(one.result.state.sawOptionLine),
               std::to_string(many.result.state.sawOptionLine), pieces);
    if (one.result.state.lastFrequency != many.result.state.lastFrequency)
        differ("last frequency", std::to_string(one.result.state.lastFrequency),
               std::to_string(many.result.state.lastFrequency), pieces);
    return 0;
}
