#include "AtomicOutput.h"

#include "BuildProfile.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vornik::crypt {

// The outputs being written, shared with the thread that waits for
// interruptions. Its lock is held for every write, so an interruption never
// discards an output while a write into it is under way, and a write never
// follows the discard.
class PendingOutputs
{
public:
    static PendingOutputs& instance()
    {
        // Never destroyed: the waiting thread may still take the lock while
        // the process exits.
        static PendingOutputs* const outputs = new PendingOutputs;
        return *outputs;
    }

    std::mutex mutex;
    std::condition_variable released;
    std::vector<AtomicOutput*> outputs;
    // Set once the run is complete: an interruption is then ignored.
    bool runComplete = false;
    bool severalFiles = false;
    int holds = 0; // InterruptionsHeld alive

    void add(AtomicOutput* output) { outputs.push_back(output); }
    void remove(AtomicOutput* output)
    {
        outputs.erase(std::remove(outputs.begin(), outputs.end(), output), outputs.end());
    }

    // Waits for the interruption signals for the rest of the process.
    [[noreturn]] static void watch(sigset_t signals)
    {
        PendingOutputs& pending = instance();
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0)
                continue;
            std::unique_lock lock(pending.mutex);
            pending.released.wait(lock, [&] { return pending.holds == 0; });
            if (pending.runComplete)
                continue;
            // The lock stays held: nothing may be written after the discard.
            for (AtomicOutput* output : pending.outputs)
                output->discardLocked();
            static const char message[] = "CRYPT: interrupted; nothing was written\n";
            static const char severalMessage[] =
                "CRYPT: interrupted; the file in progress was not written\n";
            [[maybe_unused]] const ssize_t n =
                pending.severalFiles
                    ? ::write(STDERR_FILENO, severalMessage, sizeof severalMessage - 1)
                    : ::write(STDERR_FILENO, message, sizeof message - 1);
            ::_exit(Interrupted);
        }
    }
};

namespace {

// SIGTERM, and the signals of a terminal that goes away or is told to stop
// the program (SIGHUP, SIGINT, SIGQUIT): each would otherwise end the process
// without the discard. One of the three that the process was started with
// ignored (nohup, a background job of a script) stays ignored.
sigset_t interruptionSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT}) {
        struct sigaction current
        {
        };
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaddset(&set, signal);
    }
    return set;
}

// tmpfs and ramfs keep a file's content in memory only: once the file is
// gone, nothing of it is left to read back.
bool isMemoryBacked(int fd)
{
    struct statfs fs
    {
    };
    if (::fstatfs(fd, &fs) != 0)
        return false;
    return fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC;
}

// Overwrites the file's whole content with zeros and flushes it to disk.
// Best effort: a failure is said on standard error, and the file is let go
// all the same.
void overwriteWithZeros(int fd)
{
    static const std::uint8_t zeros[1 << 20] = {};
    struct stat st
    {
    };
    bool done = ::fstat(fd, &st) == 0;
    for (off_t offset = 0; done && offset < st.st_size;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<off_t>(sizeof zeros, st.st_size - offset));
        const ssize_t w = ::pwrite(fd, zeros, n, offset);
        if (w < 0 && errno == EINTR)
            continue;
        done = w > 0;
        offset += w > 0 ? w : 0;
    }
    if (!done || ::fdatasync(fd) != 0) {
        static const char message[] =
            "CRYPT: warning: cannot overwrite the discarded output before removing it\n";
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, message, sizeof message - 1);
    }
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside the destination that does not exist yet.
std::string temporaryNameFor(const std::string& destination)
{
    std::uint8_t random[6];
    randombytes_buf(random, sizeof random);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%02x%02x%02x%02x%02x%02x", random[0], random[1],
                  random[2], random[3], random[4], random[5]);
    return directoryOf(destination) + "/." + baseNameOf(destination) + "." + suffix + ".tmp";
}

void syncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void installInterruptionHandlers()
{
    const sigset_t signals = interruptionSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    PendingOutputs::instance();
    std::thread([signals] { PendingOutputs::watch(signals); }).detach();
}

void reportInterruptionsAsSeveralFiles()
{
    PendingOutputs& pending = PendingOutputs::instance();
    const std::lock_guard lock(pending.mutex);
    pending.severalFiles = true;
}

InterruptionsHeld::InterruptionsHeld()
{
    PendingOutputs& pending = PendingOutputs::instance();
    const std::lock_guard lock(pending.mutex);
    ++pending.holds;
}

InterruptionsHeld::~InterruptionsHeld()
{
    PendingOutputs& pending = PendingOutputs::instance();
    {
        const std::lock_guard lock(pending.mutex);
        --pending.holds;
    }
    pending.released.notify_all();
}

AtomicOutput::~AtomicOutput()
{
    PendingOutputs& pending = PendingOutputs::instance();
    const std::lock_guard lock(pending.mutex);
    pending.remove(this);
    if (!committed_)
        discardLocked();
    else if (fd_ >= 0)
        ::close(fd_);
}

Status AtomicOutput::open(const std::string& destination, OutputContent content)
{
    destination_ = destination;
    directory_ = directoryOf(destination);
    PendingOutputs& pending = PendingOutputs::instance();
    // The output is recorded as it is made, so that an interruption finds
    // exactly the file this run made.
    const std::lock_guard lock(pending.mutex);
    const auto opened = [&] {
        overwrite_ = content == OutputContent::Plaintext && !isMemoryBacked(fd_);
        pending.add(this);
        return Status::success();
    };
    if (!forceNamedTemporaryOutput()) {
        fd_ = ::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            return opened();
        // Only a file system without O_TMPFILE gets the named fallback.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return systemError("cannot create the output in " + directory_, errno);
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = temporaryNameFor(destination);
        fd_ = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temporaryPath_ = name;
            return opened();
        }
        if (errno != EEXIST)
            return systemError("cannot create the output in " + directory_, errno);
    }
    return {InputOutputError, "cannot find a free temporary name in " + directory_};
}

Status AtomicOutput::write(const std::uint8_t* data, std::size_t size)
{
    const std::lock_guard lock(PendingOutputs::instance().mutex);
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError("cannot write the output", errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
    return Status::success();
}

Status AtomicOutput::commit(AfterCommit after)
{
    if (::fsync(fd_) != 0)
        return systemError("cannot flush the output to disk", errno);
    // Under the lock, an interruption comes either before the output is in
    // place (and discards it) or after (and is ignored).
    PendingOutputs& pending = PendingOutputs::instance();
    const std::lock_guard lock(pending.mutex);
    if (temporaryPath_.empty()) {
        if (Status s = linkUnnamed(); !s.ok())
            return s;
    } else {
        if (::rename(temporaryPath_.c_str(), destination_.c_str()) != 0)
            return systemError("cannot put the output at " + destination_, errno);
        temporaryPath_.clear();
    }
    if (after == AfterCommit::HoldInterruptions)
        pending.runComplete = true;
    committed_ = true;
    pending.remove(this);
    syncDirectory(directory_);
    return Status::success();
}

Status AtomicOutput::linkUnnamed()
{
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd_);
    // Names the unnamed file at `path`: through /proc, or AT_EMPTY_PATH where
    // /proc is not mounted (that needs CAP_DAC_READ_SEARCH on older kernels).
    const auto linkTo = [&](const std::string& path) {
        if (::linkat(AT_FDCWD, procPath, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0)
            return errno;
        return ::linkat(fd_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    };

    // Straight to the destination when it does not exist yet.
    int error = linkTo(destination_);
    if (error == 0)
        return Status::success();
    if (error != EEXIST)
        return systemError("cannot put the output at " + destination_, error);

    // Otherwise a temporary name, renamed over the destination in one step.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = temporaryNameFor(destination_);
        error = linkTo(name);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return systemError("cannot put the output at " + destination_, error);
        if (::rename(name.c_str(), destination_.c_str()) != 0) {
            error = errno;
            ::unlink(name.c_str());
            return systemError("cannot put the output at " + destination_, error);
        }
        return Status::success();
    }
    return {InputOutputError, "cannot find a free temporary name in " + directory_};
}

void AtomicOutput::discardLocked()
{
    if (fd_ >= 0) {
        if (overwrite_)
            overwriteWithZeros(fd_);
        ::close(fd_);
    }
    fd_ = -1;
    if (!temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
}

} // namespace vornik::crypt
