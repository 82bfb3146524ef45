#pragma once

#include "storedroad_export.h"
#include "storedsteps.h"

#include <cstdint>
#include <functional>
#include <string>

// The one road of every file the program keeps for the operator, in the engine (calibration
// catalogue and tables, raw captures) and in the GUI (options, configurations, plot colours,
// calibration kits, verification logs, collections), from its reading to each of its saves:
//
//   read     within a bound, without waiting on a FIFO, and remember what was read;
//   decide   what a file that cannot be used whole becomes: a damaged one is moved aside
//            ("<file>.damaged"), one used in part keeps a copy of its bytes as read beside
//            it, anything else (and one whose bytes could not be kept) is left alone and
//            never written in this run;
//   save     never beyond what the reader takes, and only over the file as this program last
//            saw it: one that another program wrote meanwhile stays, and this program's own
//            changes go beside it ("<file>.conflict"), or the caller reads it again;
//   replace  in one step: a complete new file takes the name by a rename, never through a
//            link (a link in the file's place is replaced, the file it leads to stays), and
//            each move that must not replace or remove what another program just wrote
//            refuses to (storedsteps.h); the new file keeps the rights of the one it replaces;
//   tell     why a save failed (Failure), what was kept beside: the callers tell the operator.
//
// No step needs a hard link, and no name the road makes beside a file outgrows what the file
// system holds. Files are named by path; what is remembered of them holds for the whole process
// (read on one thread, saved on another).
namespace storedRoad {

// The marks of the names the road makes beside a file.
inline constexpr char besideSuffix[] = ".conflict";
inline constexpr char damagedSuffix[] = ".damaged";
// What a save's temporary file carries between the file's name and six random characters. The
// start-up clean-up removes what a save cut short left under such names.
inline constexpr char savingInfix[] = ".rfconsole-saving-";
// What a stored file moved out of its name for a moment carries instead (a file moved aside,
// replaced or removed where no other program's save may be lost). Cut short there, it may be
// the file's only copy: the clean-up never removes such a name.
inline constexpr char movedInfix[] = ".rfconsole-moved-";

// ---- reading --------------------------------------------------------------------------------

struct Reading
{
    std::string path;
    ReadStatus status = ReadStatus::Missing;
    std::string bytes; // what was read; empty unless Ok
    Identity identity; // the file met, for the moves that follow
};
// Reads path within maxBytes and remembers what was there (the bytes read, or nothing) for the
// saves to come.
STOREDROAD_EXPORT Reading read(const std::string &path, std::uint64_t maxBytes);
// What is there now, read the same way but not remembered: a save's own look at a file.
STOREDROAD_EXPORT Reading look(const std::string &path, std::uint64_t maxBytes);

// ---- what a file that cannot be used whole becomes -----------------------------------------

// A damaged file (read but unusable, or too large to read): moved aside to "<file>.damaged"
// (".damaged.1", ... when taken) in one step that replaces nothing, and only while it is still
// the file that was read. Where its bytes are now; an empty text when it stays where it is,
// and is then left alone.
STOREDROAD_EXPORT std::string setAside(const Reading &reading);
// A file used in part, whose next save would drop what was refused: its bytes as read are
// written to a new file "<file>.damaged" (or ".damaged.N"; one holding the same bytes from an
// earlier start is used again). Its name (made tells whether this call wrote it); an empty
// text when no copy could be written, and the file is then left alone.
STOREDROAD_EXPORT std::string keepAsRead(const Reading &reading, bool *made = nullptr);
// The file is never written in this run (it could not be read, nor its bytes kept).
STOREDROAD_EXPORT void leaveAlone(const std::string &path);
STOREDROAD_EXPORT bool isLeftAlone(const std::string &path);

// ---- saving ---------------------------------------------------------------------------------

// How the program stands to the folder of the file saved.
enum class Standing {
    Holds,      // its only writer since the start
    TookLate,   // took the folder from another window after its start: it brings back no file
                // the other one removed, and writes nothing it has not changed
    KeepsBeside // another window holds the folder: its files stay, whatever they hold
};

// What a save does where another program wrote the file since this one read it.
enum class WhenChanged {
    KeepBeside, // this program's own changes go beside it ("<file>.conflict")
    Tell        // nothing is written: the caller reads the file again and merges (a catalogue)
};

struct SaveRules
{
    Standing standing = Standing::Holds;
    WhenChanged whenChanged = WhenChanged::KeepBeside;
};

enum class Decision {
    Write,      // the file is as this program last saw it (or gone): the save replaces it
    Skip,       // nothing of this program's own to write, or it is there already
    KeepBeside, // newer content there, and changes of this program's own: kept beside it
    Changed     // newer content there, and the rules ask the caller to read it again
};
// content: the bytes the save would write to path; ownChanges: they hold changes made in this
// program since it read the file or last saved it (asked only where the decision depends on
// it: telling may take a comparison of the whole content).
STOREDROAD_EXPORT Decision decide(const std::string &path, const std::string &content,
                                  const std::function<bool()> &ownChanges, const SaveRules &rules = {});

enum class Outcome {
    Written,    // content replaced the file and is what this program last saw there
    Skipped,    // Decision::Skip: nothing was written
    KeptBeside, // a newer file stays; content went beside it (Saved::keptAs)
    Changed,    // a newer file stays; nothing was written (WhenChanged::Tell)
    LeftAlone,  // the file is left alone in this run (the operator was told at its reading)
    NotKept,    // a newer file stays; content could not be kept beside it
    NotWritten  // the save failed: the old file stays
};

// Why a save failed.
enum class Failure {
    None,
    LeftAlone,  // the file could not be read (nor its bytes kept), so it is never written
    TooLarge,   // larger than its reader takes
    NotRegular, // a FIFO, a device or a folder stands at the name
    NotKept,    // another program saved it meanwhile, and the changes could not be kept beside it
    Write       // the file system refused (WriteError)
};

struct Saved
{
    Outcome outcome = Outcome::NotWritten;
    Failure failure = Failure::None;
    WriteError error = WriteError::None; // with Failure::Write
    std::string keptAs;                  // with Outcome::KeptBeside
    bool keptNow = false;                // keptAs was written by this save (not an earlier one)
};

// The guarded save of content to path: refused beyond maxBytes (the reader's bound), then
// decided (see decide), then the file replaced in one step that checks it is still the file
// decided on, or content kept beside.
STOREDROAD_EXPORT Saved save(const std::string &path, const std::string &content, std::uint64_t maxBytes,
                             const std::function<bool()> &ownChanges, const SaveRules &rules = {});
// A save to a file its caller names for it now and has not read (a file dialog's answer, which
// asked before it let a file be replaced; a collection saved under a name of the caller's): what
// stands there now, read within maxBytes, is what the save replaces, in one step that replaces
// nothing written in between (that stays, and content goes beside it). Not for the files the
// program reads and keeps: their saves (save) replace only what this program read.
STOREDROAD_EXPORT Saved replaceAsItStands(const std::string &path, const std::string &content,
                                          std::uint64_t maxBytes);
// False when the changes were neither written nor kept beside.
STOREDROAD_EXPORT bool succeeded(Outcome outcome);

// Removes path if it is still the file this program last saw there: a file another program
// saved meanwhile stays. False when it could not be removed.
STOREDROAD_EXPORT bool removeAsSeen(const std::string &path);

// Writes content to a new file beside path ("<file>.conflict", else ".conflict.1", ...), never
// over anything that exists; one there holding content already is used again. Its name (made
// tells whether this call wrote it), or an empty text when none could be written.
STOREDROAD_EXPORT std::string keepBeside(const std::string &path, const std::string &content,
                                         bool *made = nullptr);

// Where the road tells what it did on its own (another program's save it put back beside the
// file); nowhere until set.
STOREDROAD_EXPORT void setWarningSink(std::function<void(const std::string &)> sink);

} // namespace storedRoad
