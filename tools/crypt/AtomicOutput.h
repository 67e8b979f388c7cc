#pragma once

#include "ByteStreams.h"
#include "Status.h"

#include <cstdint>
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

// The output file of one run. It is written unnamed (O_TMPFILE, mode 0600) in
// the destination's folder and gets its name only in commit(), so a failed,
// interrupted or killed run leaves nothing behind and an existing destination
// stays as it was. Where the file system has no O_TMPFILE, a named 0600
// temporary file in the same folder stands in; it is removed on failure and
// on interruption.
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

    Status open(const std::string& destination, OutputContent content);

    Status write(const std::uint8_t* data, std::size_t size) override;
    Status finish() override { return Status::success(); }
    std::uint64_t fileOffset() const override { return written_; }

    // True when a discarded output is overwritten first.
    bool overwritesWhenDiscarded() const { return overwrite_; }

    // Flushes the data to disk and puts the file at the destination,
    // replacing an existing file there atomically. By default interruptions
    // are ignored from here to the end of the process: the run is complete.
    Status commit(AfterCommit after = AfterCommit::HoldInterruptions);

private:
    friend class PendingOutputs;

    Status linkUnnamed();
    // With the pending outputs' lock held.
    void discardLocked();

    std::string destination_;
    std::string directory_;
    std::string temporaryPath_; // the named fallback only
    int fd_ = -1;
    std::uint64_t written_ = 0;
    bool overwrite_ = false;
    bool committed_ = false;
};

} // namespace vornik::crypt
