#pragma once
// Where a save may write, and how. Every writer of the program goes through
// SaveFile: data and configuration files, the comb result and pictures.
//
// - A symbolic link is followed, also one that dangles (its target is
//   created).
// - A name that exists and is no regular file (device, FIFO, socket, folder)
//   is refused; it is never replaced.
// - A read-only file, and a file that was read but not as a data file or
//   whose reading failed, is replaced only when the user agrees or the save
//   is forced.
// - The contents go to a temporary file first, which replaces the target by
//   a rename once it is complete and synced; the target's owner, group,
//   mode and extended attributes (ACLs) are kept. Where a rename would lose
//   something - the target has further hard links, its folder cannot be
//   written, or its owner or an attribute cannot be given to a new file -
//   the complete, synced copy is written over the target in place instead,
//   so every name of the file sees the new contents.
// - An existing target is locked (flock) for the save, so two processes
//   never interleave their saves of one file.

#include <functional>
#include <iosfwd>
#include <string>

#include <sys/types.h>

#include "core/base/save_output.h"

namespace zem {

struct SaveChecks {
    // Asks the user a yes/no question; without it such targets are refused.
    std::function<bool(const std::string& question)> ask;
    // Read-only targets and files not read as data files are written
    // without a question.
    bool force = false;
    // The user chose this very name in a save dialog: a file that was not
    // read as a data file may be replaced without a further question.
    bool chosenName = false;
    // Appended to the text of a refusal (e.g. how to force the save).
    std::string refusalHint;
    // Told once when another process holds the target's lock; the save then
    // waits for it. Without it the save fails at once.
    std::function<void(const std::string& text)> waiting;
};

struct SaveResult {
    bool ok = false;
    // A rule refused the target before anything was written; `reason` is
    // then a whole sentence for the user.
    bool refused = false;
    // The writer was called (the work behind the contents was done).
    bool started = false;
    // Writing in place failed half-way: the target is damaged, `reason`
    // tells where the complete new contents were kept.
    bool damaged = false;
    // What failed and the system's reason, e.g. "write error: No space left
    // on device".
    std::string reason;
};

using SaveWriter = std::function<void(std::ostream& out)>;

SaveResult SaveFile(const std::string& name, const SaveWriter& write, const SaveChecks& checks = {},
                    SaveOutput& output = SystemSaveOutput());

// The checks of SaveFile that need no writing, for a command to make before
// long work: the target rules (questions count as refusals here), a missing
// folder, a folder and target that cannot be written. Empty when a save
// can be tried.
std::string CheckSaveTarget(const std::string& name, const SaveChecks& checks = {});

// The file open on `fd` was read without success: until the program ends
// it is replaced only as SaveChecks allow. A file changed by others since is
// no longer meant.
enum class UnreadReason { NotDataFile, ReadFailed };
void MarkUnread(int fd, UnreadReason why);

// An advisory lock on an existing file, held from construction by lock()
// to destruction. Saves of this process to a locked file do not lock again.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { unlock(); }

    // Locks the file `name` names (links followed); nothing to do when there
    // is no such file. Empty on success, else the text for the user.
    std::string lock(const std::string& name, const std::function<void(const std::string&)>& waiting);
    void unlock();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

// For signal handlers; all of them are async-signal-safe.
namespace save_signals {
// A save is writing or replacing its target.
bool SaveInProgress() noexcept;
// Removes the named temporary file of the save in progress, if any.
void RemoveTemporary() noexcept;
// True while the save replaces or overwrites its target: `sig` is then
// raised again as soon as that step is over, and the handler should return.
bool Defer(int sig) noexcept;
}  // namespace save_signals

}  // namespace zem
