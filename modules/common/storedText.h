#pragma once

// Reading and replacing the text files the engine keeps in its working directory
// (calibration catalogue and tables), and the door of its other readers of outside files.
// These are outside input: a name may lead to a FIFO, a device or a file of any size, and
// none of these may block the engine, fill its memory or be replaced by a save. The engine
// links against nothing of the GUI's libraries: this is its own copy of the bounded read
// and the atomic replace of the GUI's road for a stored file (benchkit's StoredFile).

#include <cstddef>
#include <istream>
#include <string>

namespace signalAnalyzer::storedText {

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, ReadError };

// Opens path for reading without waiting (the open of a FIFO without a writer does not block)
// and checks what it opened before its first byte is read: a regular file of at most maxBytes
// bytes. On Ok fd is open for the caller to read and close, and size is the file's size when
// opened (it may still grow: a reader keeps to the bound); otherwise nothing is left open.
// The one door of the engine's readers of outside files (the calibration files here, the
// Touchstone reader with its reading in parts).
ReadStatus openRegularFile(const std::string &path, std::size_t maxBytes, int &fd, std::size_t &size);

// Reads a whole regular file of at most maxBytes bytes. The open does not wait on a
// FIFO, and the file is checked before its first byte is read; text is empty unless
// the answer is Ok.
ReadStatus readRegularFile(const std::string &path, std::size_t maxBytes, std::string &text);

// True when nothing is at path, or a regular file is (directly or through links).
bool isReplaceable(const std::string &path);

// Replaces target with content: written to a new file named temporaryPrefix and six random
// letters or digits (beside the target; made by this call alone, so another program's save
// or a file of the operator's of a similar name is never touched), flushed to disk, then
// renamed over the target. On any failure the temporary file is removed, the target stays
// as it was and the answer is false. A target that is not replaceable (see above) is refused.
bool replaceFile(const std::string &target, const std::string &temporaryPrefix, const std::string &content);
// The same; on failure reason holds why, in a few fixed English words (see writeFailure).
bool replaceFile(const std::string &target, const std::string &temporaryPrefix, const std::string &content,
                 std::string &reason);
// A failed write's reason in a few fixed English words, which the GUI translates: "no
// permission", "disk full", "file size limit", "read-only folder", "no folder", else "cannot
// be written".
const char *writeFailure(int error);

// What the engine adds to the name of a stored file it could not use whole, for the copy of
// its bytes that a save keeps beside it before the file is replaced.
inline constexpr char damagedSuffix[] = ".damaged";
// Names tried beside one file before giving up.
inline constexpr int maxNamesBeside = 1000;

// Writes content to a new file named base, else base + ".1", ".2", ...: made by this call
// alone (O_EXCL, which never follows a link either) and flushed to disk, so that it is a
// copy of its own also where the file system refuses hard links. A regular file there that
// holds exactly content already (a copy kept by an earlier try) is used again. The name, and
// made tells whether this call wrote it; empty when no copy could be written, and nothing is
// left behind then.
std::string keepCopy(const std::string &base, const std::string &content, bool &made);

// Reads one line of a stored text without the carriage return of a CRLF line end; false at
// the end of the text.
bool readLine(std::istream &in, std::string &line);

// English reason of a status for the engine's reports.
const char *describe(ReadStatus status);

} // namespace signalAnalyzer::storedText
