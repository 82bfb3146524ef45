#pragma once

// The engine's door to the road of the files the program keeps (storedroad, which the GUI takes
// too): reading the text files the engine keeps in its working directory (calibration catalogue
// and tables), and its other readers of outside files. These are outside input: a name may
// lead to a FIFO, a device or a file of any size, and none of these may block the engine, fill
// its memory or be replaced by a save. Their saves take the road itself (storedroad.h).

#include <storedsteps.h>

#include <cstddef>
#include <istream>
#include <string>

namespace signalAnalyzer::storedText {

using ReadStatus = storedRoad::ReadStatus;

// Opens path for reading without waiting (the open of a FIFO without a writer does not block)
// and checks what it opened before its first byte is read: a regular file of at most maxBytes
// bytes. On Ok fd is open for the caller to read and close, and size is the file's size when
// opened (it may still grow: a reader keeps to the bound); otherwise nothing is left open.
// The one door of the engine's readers of outside files (the Touchstone reader with its
// reading in parts; the calibration files read through the road).
ReadStatus openRegularFile(const std::string &path, std::size_t maxBytes, int &fd, std::size_t &size);

// Reads a whole regular file of at most maxBytes bytes, opened as openRegularFile opens it,
// without the road remembering it (a look, not a reading a save compares with); text is empty
// unless the answer is Ok.
ReadStatus readRegularFile(const std::string &path, std::size_t maxBytes, std::string &text);

// Reads one line of a stored text without the carriage return of a CRLF line end; false at
// the end of the text.
bool readLine(std::istream &in, std::string &line);

// English reason of a status for the engine's reports.
const char *describe(ReadStatus status);

} // namespace signalAnalyzer::storedText
