#pragma once

#include "Status.h"

#include <csignal>
#include <string>

namespace vornik::crypt {

// Installs the SIGINT/SIGTERM handler: it removes a named temporary output,
// if one exists, says so on standard error and exits with Interrupted.
// An unnamed (O_TMPFILE) output simply vanishes with the process.
void installInterruptionHandlers();

// From here on the handler says that the file in progress was not written,
// rather than that nothing was: a run of several files keeps those it finished.
void reportInterruptionsAsSeveralFiles();

// Holds SIGINT and SIGTERM for its lifetime; they arrive when it ends.
class InterruptionsHeld
{
public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

private:
    sigset_t previous_;
};

enum class AfterCommit
{
    // One file: the run is complete, nothing may interrupt it any more.
    HoldInterruptions,
    // One file of several: the caller holds interruptions around the commit
    // and lets them in again afterwards.
    AllowInterruptions,
};

// The output file of one run. It is written unnamed (O_TMPFILE, mode 0600) in
// the destination's folder and gets its name only in commit(), so a failed,
// interrupted or killed run leaves nothing behind and an existing destination
// stays as it was. Where the file system has no O_TMPFILE, a named 0600
// temporary file in the same folder stands in; it is removed on failure and
// by the interruption handler.
class AtomicOutput
{
public:
    AtomicOutput() = default;
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    Status open(const std::string& destination);
    int fd() const { return fd_; }

    // Flushes the data to disk and puts the file at the destination,
    // replacing an existing file there atomically. By default signals are
    // held off from here to the end of the process: the run is complete.
    Status commit(AfterCommit after = AfterCommit::HoldInterruptions);

private:
    Status linkUnnamed();
    void discard();

    std::string destination_;
    std::string directory_;
    std::string temporaryPath_; // the named fallback only
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace vornik::crypt
