#pragma once
// Replacing files safely, and the temporary files that takes.
//
// WriteFileAtomic writes a temporary file in the target's folder, flushes it to disk and renames
// it over the target, so a failed or interrupted save leaves the old file intact. What the target
// is decides what happens:
//   - a regular file, or nothing yet: replaced as above (an existing file keeps its permission bits);
//   - a character device or a FIFO (`-o /dev/null`, a pipe someone reads): written in place, never
//     replaced; a FIFO nobody reads is refused rather than waited on;
//   - a symbolic link: refused. Renaming over the link would silently cut it, writing through it
//     would put the data wherever it points; the caller names the real file instead;
//   - a folder, a block device, a socket: refused.
//
// Temporary names are unpredictable and made with an exclusive create (no existing file or link is
// ever opened by that name): the atomic writer uses "." + name + ".qzd-" + six random characters.
// While a writer works on one it holds a lock on it; a killed process leaves it unlocked, which is
// how RemoveStaleTempFiles tells a leftover from a save in progress in another process.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace qzd {

// Replaces the file by exactly these bytes (see above). False when it could not; error, when
// given, then says why in a short text.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Why the last WriteFileAtomic of the calling thread failed ("" after a success), and the
// message that names the file and that reason.
const std::string& LastWriteFailure();
std::string WriteFailureText(const std::string& path);

// Creates a new empty file folder + prefix + six random characters + suffix that did not exist
// before (exclusive create, links never followed), with the given permission bits less the umask.
// Answers its path, or "" when no such file could be made.
std::string CreateUniqueFile(const std::string& folder, std::string_view prefix, std::string_view suffix,
                             mode_t mode = 0600);

// Whether a file name has the form of the atomic writer's temporary files.
bool IsAtomicTempName(std::string_view name);

// Deletes the atomic writer's temporary files in folder that no running writer holds (leftovers of a
// process that was killed while saving), that belong to this user and that have not been written
// to for ten seconds. Answers how many went.
int RemoveStaleTempFiles(const std::string& folder);

// Start-up clean-up; the desktop app and the CLI call it once when they start, after the
// application folder is known. Removes stale temporary files (RemoveStaleTempFiles) in the
// application folder, its Data/, User/ and Matrix/ folders, the machine data folder and every
// folder the atomic writer used in earlier runs, which it reads from the list journalPath;
// then starts that list afresh and records in it each folder this process writes a file in.
// An empty journalPath means the file "TempDirs.lst" of the machine data folder.
// Answers the number of files removed.
int CleanStaleTempFilesAtStart(const std::string& journalPath = {});

// Several files replaced together: while a batch is active on a thread, WriteFileAtomic on that
// thread writes and flushes its temporary file but leaves the rename to Commit, which renames
// them one after the other in the order they were written. So when a run writes two outputs
// (the kept and the removed lines), a failure while writing leaves both old files as they were,
// and a kill can at worst fall between the renames: the first output new, the second still old.
// Targets written in place (devices, FIFOs) are written at once. Without Commit the temporary
// files are deleted and the targets stay untouched.
class TFileCommitBatch {
public:
    TFileCommitBatch();
    ~TFileCommitBatch();
    TFileCommitBatch(const TFileCommitBatch&) = delete;
    TFileCommitBatch& operator=(const TFileCommitBatch&) = delete;

    // Renames every pending file into place, in order; ends the batch. False when a rename failed
    // (the files before it are in place, the rest are dropped).
    bool Commit();

    struct TPending {
        std::string Temp, Target;
        int Fd = -1;  // kept open, and locked, until the rename
    };
    void Hold(TPending p) { pending_.push_back(std::move(p)); }

private:
    void Drop();
    std::vector<TPending> pending_;
    TFileCommitBatch* outer_ = nullptr;
};

}  // namespace qzd
