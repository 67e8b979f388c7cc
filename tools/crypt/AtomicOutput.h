#pragma once

#include "ByteStreams.h"
#include "Status.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace vornik::crypt {

// Makes SIGTERM, SIGHUP, SIGINT and SIGQUIT end the run cleanly (of the last
// three, those not ignored when the process started): a thread of its own
// waits for them, discards the output being written (see discardLocked()),
// says so on standard error and exits with Interrupted. Call it before any
// other thread is started; it holds the signals off in the calling thread,
// and threads started later inherit that.
void installInterruptionHandlers();

// From here on an interruption says that the file in progress was not
// written, rather than that nothing was: a run of several files keeps those
// it finished.
void reportInterruptionsAsSeveralFiles();

// Holds the interruption signals off for its lifetime; they take effect when
// it ends.
class InterruptionsHeld
{
public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;
};

enum class AfterCommit
{
    // One file: the run is complete, nothing may interrupt it any more.
    HoldInterruptions,
    // One file of several: the caller holds interruptions around the commit
    // and lets them in again afterwards.
    AllowInterruptions,
};

// What an output holds: a discarded plaintext is overwritten first where it
// lies on a disk.
enum class OutputContent
{
    Ciphertext,
    Plaintext
};

// A folder that outputs are written into, opened once: every output in it is
// created, named and renamed relative to this descriptor, so that the folder
// cannot be swapped for another (a symbolic link put in its place) between
// those steps. Shared by the outputs of a run that go into the same folder;
// once the last of them lets it go, the names put in it are flushed to disk.
class OutputFolder
{
public:
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    [[nodiscard]] static Status open(const std::string& path, std::shared_ptr<OutputFolder>& out);

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // tmpfs and ramfs: nothing written there reaches a disk.
    bool memoryBacked() const { return memoryBacked_; }
    // An output was put in the folder: its name is to be flushed.
    void changed() { changed_ = true; }
    // Flushes the folder's entries to disk: the names of the outputs put in
    // it so far. Best effort, as a folder may not allow it.
    void sync();

private:
    OutputFolder(int fd, std::string path, bool memoryBacked)
        : fd_(fd), path_(std::move(path)), memoryBacked_(memoryBacked)
    {
    }

    const int fd_;
    const std::string path_;
    const bool memoryBacked_;
    std::atomic<bool> changed_{false};
};

// The folder part of a path ("." when it has none) and the name in it.
std::string folderOf(const std::string& path);
std::string nameIn(const std::string& path);

// The output file of one run. It is written unnamed (O_TMPFILE, mode 0600) in
// the destination's folder and gets its name only when it is placed, so a
// failed, interrupted or killed run leaves nothing behind and an existing
// destination stays as it was. Where the file system has no O_TMPFILE, a
// named 0600 temporary file in the same folder stands in; it is removed on
// failure and on interruption.
//
// An existing destination is replaced through a hidden name of fixed length,
// ".CRYPT-<24 hex digits>.tmp", the digits a hash of the destination's name:
// linked there, then renamed over the destination at once. A run killed in
// between (SIGKILL, a crash) leaves that name behind, complete; so does one
// killed while writing the named stand-in, which has the same name. The next
// run for the same destination removes such a leftover (overwritten first on
// a disk) unless the run that made it is still alive: every output holds a
// lock (flock) on its file for as long as its run lives. When a live run holds
// the name, a random suffix makes another.
//
// A plaintext output that is discarded (a failure or an interruption) on a
// file system that is not memory-backed (anything but tmpfs and ramfs) is
// overwritten with zeros and flushed to disk before it is let go, so that its
// blocks do not keep the plaintext once they are free. SIGKILL leaves no such
// chance.
//
// Writes may come from any one thread at a time; they are held off while an
// interruption discards the output.
class AtomicOutput : public ByteSink
{
public:
    AtomicOutput() = default;
    ~AtomicOutput() override;
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // The output for `destination`, in a folder of its own.
    [[nodiscard]] Status open(const std::string& destination, OutputContent content);
    // The output for the file `name` in `folder`; `destination` names it in
    // messages.
    [[nodiscard]] Status open(std::shared_ptr<OutputFolder> folder, const std::string& name,
                              const std::string& destination, OutputContent content);

    Status write(const std::uint8_t* data, std::size_t size) override;
    Status finish() override { return Status::success(); }
    std::uint64_t fileOffset() const override { return written_; }

    // True when a discarded output is overwritten first.
    bool overwritesWhenDiscarded() const { return overwrite_; }
    const OutputFolder& folder() const { return *folder_; }

    // Flushes the data to disk. May run on another thread than the writes,
    // once they are done.
    [[nodiscard]] Status flush();
    // Puts the flushed file at the destination, replacing an existing file
    // there atomically. The folder's entry is flushed later, when the folder
    // is let go (see OutputFolder). By default interruptions are ignored from
    // here to the end of the process: the run is complete.
    [[nodiscard]] Status place(AfterCommit after = AfterCommit::HoldInterruptions);
    // flush(), place() and the folder's sync(): the output is in place, and
    // stays there through a crash.
    [[nodiscard]] Status commit(AfterCommit after = AfterCommit::HoldInterruptions);

private:
    friend class PendingOutputs;

    Status openNamed();
    Status linkUnnamed();
    // With the pending outputs' lock held.
    void discardLocked();

    std::shared_ptr<OutputFolder> folder_;
    std::string name_;          // in the folder
    std::string destination_;   // for messages
    std::string hiddenName_;    // the fixed hidden name for this destination
    std::string temporaryName_; // the named stand-in, in the folder
    int fd_ = -1;
    std::uint64_t written_ = 0;
    bool overwrite_ = false;
    bool committed_ = false;
};

} // namespace vornik::crypt
