#pragma once

// The outcome of one channel's raw oscillogram capture (setting "write_osc"), as the
// engine reports it after the files were written or given up.

#include <string>
#include <vector>

#include "measurecore_export.h"

namespace signalAnalyzer {

struct MEASURECORE_EXPORT RawCapture
{
    enum class Problem {
        None,         // saved: every file written whole
        NoFreeName,   // every numbered name of the channel is taken
        CannotCreate, // the files could not be created in the data folder
        WriteFailed,  // writing failed (full disk, file size limit, ...); nothing is left
        NotStored     // the finished files could not be given their names
    };

    int channel = 0;
    Problem problem = Problem::None;
    // Saved: the files written, the header first. Otherwise the files the capture
    // was meant for, when known.
    std::vector<std::string> files;
    // The system's error number and its text in English ("No space left on device");
    // 0 and empty when saved.
    int error = 0;
    std::string detail;

    bool saved() const { return problem == Problem::None; }

    // A capture is written to "." + its file name + temporaryInfix + six letters or digits,
    // beside its final file, and renamed when whole. No other program writes such a name,
    // so what a capture cut short leaves can be told from anybody else's files.
    static constexpr const char *temporaryInfix = ".measurecore-capture-";
};

} // namespace signalAnalyzer
