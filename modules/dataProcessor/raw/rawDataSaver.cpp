/*
 * Carries a capture from an open temporary file to its final names. saveHeader picks a free number
 * and opens the file, save and saveText append to it, and setEnabled(false) commits it. _dataFd is
 * the shared state: while it is -1 the write methods do nothing, so data sent before saveHeader or
 * after a failure is dropped. Errors in these steps end in fail, which removes the temporary data
 * file and records the outcome for takeOutcome. The final names are worked out afresh from the
 * current settings at each use, so path, name and format have to stay the same from saveHeader to
 * the commit.
 */
#include "dataProcessor/raw/rawDataSaver.h"

#include <storedsteps.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iomanip>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace signalAnalyzer {

namespace {

// lstat does not follow links, so a dangling link counts as taken. An error other than ENOENT,
// such as a folder that may not be searched, also counts as not free.
bool nameIsFree(const std::string &path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// A new file beside target, only ever created (never an existing name, never through a link):
// "." + its name + the capture's mark + six random characters.
int createTemporary(const std::string &target, std::string &temporary)
{
    const std::size_t slash = target.rfind('/');
    // For "/data/ch1.bin" slash is 5 and nameAt 6, so the pieces are "/data/", "." and "ch1.bin".
    // Without a slash nameAt is 0 and the folder part is empty.
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    storedRoad::WriteError ignored = storedRoad::WriteError::None;
    const int fd = storedRoad::createWithRandomEnd(target.substr(0, nameAt) + "." + target.substr(nameAt) +
                                                       RawCapture::temporaryInfix,
                                                   temporary, &ignored);
    // fchmod sets the mode exactly; a mode given at creation would be cut by the process's umask.
    if (fd >= 0)
        ::fchmod(fd, 0644); // readable by all, as captures always were
    return fd;
}

// write may take just part of the data, hence the loop. On false errno holds the reason; a size of
// 0 succeeds without a call.
bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // Interrupted before a byte was taken: the same piece is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A return of 0 sets no errno and would repeat for ever, so it is turned into an I/O error
        // the caller can report.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushed to disk and closed; false (errno set) when either failed.
bool finish(int fd)
{
    const bool synced = ::fsync(fd) == 0;
    // close may overwrite errno, so the result of fsync is kept across it. When both fail, the
    // caller sees the error of close.
    const int syncError = errno;
    if (::close(fd) != 0)
        return false;
    errno = syncError;
    return synced;
}

// Gives from the name to, never replacing a file that has it: the road's move, on every file
// system (without renameat2's flags, without hard links). errno tells why it failed (EEXIST:
// the name was taken meanwhile).
bool renameNoReplace(const std::string &from, const std::string &to)
{
    // Starts as Other, so a move that fails without giving a reason ends as EIO.
    storedRoad::WriteError error = storedRoad::WriteError::Other;
    switch (storedRoad::moveNoReplace(from, to, &error)) {
    case storedRoad::Move::Moved:
        return true;
    case storedRoad::Move::Taken:
        errno = EEXIST;
        return false;
    case storedRoad::Move::Failed:
        break;
    }
    // Turned back into errno values because fail() takes its text from strerror.
    switch (error) {
    case storedRoad::WriteError::NoSpace:
        errno = ENOSPC;
        break;
    case storedRoad::WriteError::SizeLimit:
        errno = EFBIG;
        break;
    case storedRoad::WriteError::NoPermission:
        errno = EACCES;
        break;
    case storedRoad::WriteError::ReadOnly:
        errno = EROFS;
        break;
    case storedRoad::WriteError::NoFolder:
        errno = ENOENT;
        break;
    case storedRoad::WriteError::NotRegular:
        errno = EISDIR;
        break;
    case storedRoad::WriteError::NameTooLong:
        errno = ENAMETOOLONG;
        break;
    case storedRoad::WriteError::None:
    case storedRoad::WriteError::Other:
        errno = EIO;
        break;
    }
    return false;
}

} // namespace

DataSaver::~DataSaver()
{
    discard();
}

// Switching on opens no file; saveHeader has to follow before values are taken. Switching off
// raises the count before the commit and whatever its result, so takeOutcome, not nblocksWritten,
// tells whether files were stored.
void DataSaver::setEnabled(bool on)
{
    _enabled = on;
    if (on) {
        _nblocks = 0;
        _nWritten = 0;
    } else {
        ++_nblocks;
        if (_dataFd >= 0)
            commit();
    }
}

std::string DataSaver::fileSuffix() const
{
    return _format == Text ? ".txt" : ".bin";
}

// With the name "ch1", number 1 gives "ch1" and number 3 gives "ch1_3".
std::string DataSaver::captureBase() const
{
    return _number <= 1 ? _fileName : _fileName + "_" + std::to_string(_number);
}

std::string DataSaver::dataFileName() const
{
    return captureBase() + fileSuffix();
}

// An empty path leaves the name relative to the current directory; putting "/" before it would
// point at the root.
std::string DataSaver::joined(const std::string &name) const
{
    // A separator already at the end of the path stays, giving a double separator.
    if (_path.empty())
        return name;
    return _path + "/" + name;
}

std::string DataSaver::filePath() const
{
    return joined(dataFileName());
}

std::string DataSaver::headerFilePath() const
{
    return joined(captureBase() + ".txt");
}

// In the binary layout the header comes first, then the data. fail() uses the same list, where it
// names the files the capture was meant to have.
std::vector<std::string> DataSaver::finalFiles() const
{
    if (_format == Text)
        return {filePath()};
    return {headerFilePath(), filePath()};
}

// An outcome not yet taken stays. After this, values are ignored until saveHeader opens a new
// file.
void DataSaver::reset()
{
    if (!_enabled)
        return;
    discard();
    _nWritten = 0;
}

// Both names of a number must be free, so a lone "ch1.txt" sends a binary capture to "ch1_2". The
// choice is provisional: another program may take the name before the commit, where
// renameNoReplace has the last word.
bool DataSaver::chooseFreeName()
{
    // The member itself is the counter because the path methods build their names from it.
    for (_number = 1; _number <= maxNumber; ++_number) {
        if (nameIsFree(headerFilePath()) && nameIsFree(filePath()))
            return true;
    }
    // Back to the plain name, so the failure reported next refers to that one.
    _number = 1;
    return false;
}

void DataSaver::saveHeader()
{
    if (!_enabled)
        return;
    // A capture still open is dropped here, not stored; an outcome not yet taken is lost just
    // below.
    discard();
    _nWritten = 0;
    _outcome.reset();
    if (!chooseFreeName()) {
        fail(RawCapture::Problem::NoFreeName, EEXIST);
        return;
    }
    _dataFd = createTemporary(filePath(), _dataTemporary);
    if (_dataFd < 0) {
        fail(RawCapture::Problem::CannotCreate, errno);
        return;
    }
    // The binary layout writes its header at the commit, so there a later setMetaInfo still
    // counts; in the text layout the lines are fixed now.
    if (_format == Text && !_metaInfo.empty())
        writeBytes(_metaInfo + "\n");
}

// Names the data file without its folder, so the pair can be moved together. Meta text "A" gives
// "A", then "Binary data file: ch1_2.bin" on the next line.
std::string DataSaver::headerText() const
{
    std::string text = _metaInfo;
    if (!text.empty())
        text += "\n";
    return text + "Binary data file: " + dataFileName() + "\n";
}

bool DataSaver::writeBytes(const std::string &bytes)
{
    if (_dataFd < 0)
        return false;
    if (writeAll(_dataFd, bytes.data(), bytes.size()))
        return true;
    fail(RawCapture::Problem::WriteFailed, errno);
    return false;
}

// n counts values, not floats: 100 complex values write 800 bytes and raise _nWritten by 100.
// std::complex<float> is laid out as real, then imaginary part, which is what allows the bytes to
// be written directly.
template <typename T> void DataSaver::save(unsigned n, T const *values)
{
    if (!_enabled || _dataFd < 0)
        return;
    if (_format == Text) {
        saveText(Range<T const>(n, values));
        return;
    }
    // Raw bytes: values of 10 must reach the file unchanged.
    if (writeAll(_dataFd, reinterpret_cast<const char *>(values), n * sizeof(T)))
        _nWritten += n;
    else
        fail(RawCapture::Problem::WriteFailed, errno);
}

template <typename T> void DataSaver::saveText(Range<T const> values)
{
    if (!_enabled || _dataFd < 0)
        return;
    const unsigned n = static_cast<unsigned>(values.size());
    std::ostringstream lines;
    if (!_xVector.empty()) {
        // An abscissa too short for this block puts an "Error" line in place of its values.
        // _nWritten does not move and the capture stays open.
        if (_xVector.size() < static_cast<std::size_t>(_nWritten) + n) {
            writeBytes("\nError");
            return;
        }
        // The abscissa runs on across blocks: with 200 values written, a block of 100 takes
        // entries 200 to 299.
        unsigned i = _nWritten;
        for (const T &v : values) {
            // Both formats are set again for each line because a stream keeps the last one. 1.5e9
            // Hz with a value of 0.5 gives "1500.000000", a tab and "5.000000e-01".
            lines << std::fixed << std::setprecision(6) << _xVector[i++] * 1e-6 << "\t" << std::scientific
                  << std::setprecision(6) << v << "\n";
        }
    } else {
        lines << std::scientific << std::setprecision(6);
        for (const T &v : values)
            lines << v << "\n";
    }
    if (writeBytes(lines.str()))
        _nWritten += n;
}

// The data first, then (binary layout) the header naming it; a header that cannot be stored
// takes its data file with it, so a capture is there whole or not at all.
void DataSaver::commit()
{
    // Taken out of the member first: finish closes the descriptor, and fail's discard must not
    // close the same number again.
    const int fd = std::exchange(_dataFd, -1);
    if (!finish(fd)) {
        fail(RawCapture::Problem::WriteFailed, errno);
        return;
    }
    std::string headerTemporary;
    // The header is complete on disk before either file gets its final name, so a full disk shows
    // up while there is nothing to undo.
    if (_format == Binary) {
        const int headerFd = createTemporary(headerFilePath(), headerTemporary);
        if (headerFd < 0) {
            fail(RawCapture::Problem::CannotCreate, errno);
            return;
        }
        const std::string text = headerText();
        const bool written = writeAll(headerFd, text.data(), text.size());
        const int error = errno;
        // finish stands first so that the descriptor is closed even after a failed write. The
        // write's own error, saved above, then takes precedence over that of finish.
        if (!finish(headerFd) || !written) {
            const int cause = written ? errno : error;
            ::unlink(headerTemporary.c_str());
            fail(RawCapture::Problem::WriteFailed, cause);
            return;
        }
    }
    if (!renameNoReplace(_dataTemporary, filePath())) {
        const int error = errno;
        if (!headerTemporary.empty())
            ::unlink(headerTemporary.c_str());
        fail(RawCapture::Problem::NotStored, error);
        return;
    }
    // The temporary name is gone after the move; left set, a later discard would try to delete it.
    _dataTemporary.clear();
    // If the header's name was taken meanwhile, the data file just moved into place is removed
    // again. Deleting by the final name is right here because this capture put the file there.
    if (!headerTemporary.empty() && !renameNoReplace(headerTemporary, headerFilePath())) {
        const int error = errno;
        ::unlink(headerTemporary.c_str());
        ::unlink(filePath().c_str());
        fail(RawCapture::Problem::NotStored, error);
        return;
    }
    RawCapture outcome;
    outcome.files = finalFiles();
    _outcome = std::move(outcome);
}

// The error comes by value, so the close and unlink in discard cannot change it before strerror
// reads it.
void DataSaver::fail(RawCapture::Problem problem, int error)
{
    discard();
    RawCapture outcome;
    outcome.problem = problem;
    outcome.files = finalFiles();
    outcome.error = error;
    outcome.detail = std::strerror(error);
    _outcome = std::move(outcome);
}

// Does nothing when no capture is open, so it can be called at any point. Final names are not
// touched.
void DataSaver::discard()
{
    if (_dataFd >= 0)
        ::close(std::exchange(_dataFd, -1));
    if (!_dataTemporary.empty())
        ::unlink(_dataTemporary.c_str());
    _dataTemporary.clear();
}

std::optional<RawCapture> DataSaver::takeOutcome()
{
    // Moving from an optional leaves it holding a value; exchange is what empties it for the next
    // call.
    return std::exchange(_outcome, std::nullopt);
}

// The templates are defined in this file, so another value type needs a line here and its extern
// twin in the header, or it will not link.
template void DataSaver::save<float>(unsigned, float const *);
template void DataSaver::save<std::complex<float>>(unsigned, std::complex<float> const *);
template void DataSaver::saveText<float>(Range<float const>);
template void DataSaver::saveText<std::complex<float>>(Range<std::complex<float> const>);

} // namespace signalAnalyzer
