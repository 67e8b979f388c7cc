#include "AtomicOutput.h"

#include "BatchReport.h"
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
#include <sys/file.h>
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
            // The lines of the files done, before the run ends.
            BatchReport::flushLines();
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

std::string hexOf(const std::uint8_t* bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0xf];
    }
    return hex;
}

// ".CRYPT-<24 hex digits>.tmp": the same for every run with this destination
// name, and as long for every name, so that a destination of up to 255 bytes
// can be replaced.
std::string hiddenNameFor(const std::string& name)
{
    std::uint8_t hash[12];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(name.data()),
                       name.size(), nullptr, 0);
    return ".CRYPT-" + hexOf(hash, sizeof hash) + ".tmp";
}

// The hidden name with a random suffix, for when a live run holds it.
std::string randomHiddenName(const std::string& hidden)
{
    std::uint8_t random[6];
    randombytes_buf(random, sizeof random);
    const std::string stem = hidden.substr(0, hidden.size() - 4);
    return stem + "-" + hexOf(random, sizeof random) + ".tmp";
}

// Removes `name` in the folder when it is what an earlier run for the same
// destination left (killed between naming its output and putting it in
// place, or while writing the named stand-in): a regular file of this user
// whose run no longer holds its lock. On a disk it is overwritten first, as a
// discarded output is, since it may be a plaintext.
void removeLeftover(int folder, const std::string& name)
{
    const int fd =
        ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Content that other names share is theirs too: only this name goes.
        if (st.st_nlink == 1 && !isMemoryBacked(fd))
            overwriteWithZeros(fd);
        struct stat named
        {
        };
        if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlinkat(folder, name.c_str(), 0);
    }
    ::close(fd);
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

OutputFolder::~OutputFolder()
{
    sync();
    ::close(fd_);
}

Status OutputFolder::open(const std::string& path, std::shared_ptr<OutputFolder>& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemError("cannot create the output in " + path, errno);
    out.reset(new OutputFolder(fd, path, isMemoryBacked(fd)));
    return Status::success();
}

void OutputFolder::sync()
{
    if (changed_.exchange(false) && !memoryBacked_)
        ::fsync(fd_);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameIn(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
    std::shared_ptr<OutputFolder> folder;
    if (Status s = OutputFolder::open(folderOf(destination), folder); !s.ok())
        return s;
    return open(std::move(folder), nameIn(destination), destination, content);
}

Status AtomicOutput::open(std::shared_ptr<OutputFolder> folder, const std::string& name,
                          const std::string& destination, OutputContent content)
{
    folder_ = std::move(folder);
    name_ = name;
    destination_ = destination;
    hiddenName_ = hiddenNameFor(name);
    removeLeftover(folder_->fd(), hiddenName_);

    PendingOutputs& pending = PendingOutputs::instance();
    // The output is recorded as it is made, so that an interruption finds
    // exactly the file this run made.
    const std::lock_guard lock(pending.mutex);
    if (!forceNamedTemporaryOutput()) {
        fd_ = ::openat(folder_->fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        // Only a file system without O_TMPFILE gets the named fallback.
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return systemError("cannot create the output in " + folder_->path(), errno);
    }
    if (fd_ < 0) {
        if (Status s = openNamed(); !s.ok())
            return s;
    }
    // The lock tells a later run that this output's run is alive.
    if (::flock(fd_, LOCK_EX) != 0) {
        const int error = errno;
        discardLocked();
        return systemError("cannot create the output in " + folder_->path(), error);
    }
    overwrite_ = content == OutputContent::Plaintext && !folder_->memoryBacked();
    pending.add(this);
    return Status::success();
}

Status AtomicOutput::openNamed()
{
    std::string name = hiddenName_;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fd_ = ::openat(folder_->fd(), name.c_str(),
                       O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temporaryName_ = name;
            return Status::success();
        }
        if (errno != EEXIST)
            return systemError("cannot create the output in " + folder_->path(), errno);
        name = randomHiddenName(hiddenName_);
    }
    return {InputOutputError, "cannot find a free temporary name in " + folder_->path()};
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

Status AtomicOutput::flush()
{
    // Nothing of a memory-backed file reaches a disk.
    if (folder_->memoryBacked())
        return Status::success();
    int fd = -1;
    {
        // An interruption may discard the output meanwhile, under the lock.
        const std::lock_guard lock(PendingOutputs::instance().mutex);
        fd = fd_;
    }
    if (::fsync(fd) != 0)
        return systemError("cannot flush the output to disk", errno);
    return Status::success();
}

Status AtomicOutput::place(AfterCommit after)
{
    // Under the lock, an interruption comes either before the output is in
    // place (and discards it) or after (and is ignored).
    PendingOutputs& pending = PendingOutputs::instance();
    const std::lock_guard lock(pending.mutex);
    if (temporaryName_.empty()) {
        if (Status s = linkUnnamed(); !s.ok())
            return s;
    } else {
        if (::renameat(folder_->fd(), temporaryName_.c_str(), folder_->fd(), name_.c_str()) != 0)
            return systemError("cannot put the output at " + destination_, errno);
        temporaryName_.clear();
    }
    if (after == AfterCommit::HoldInterruptions)
        pending.runComplete = true;
    committed_ = true;
    pending.remove(this);
    folder_->changed();
    return Status::success();
}

Status AtomicOutput::commit(AfterCommit after)
{
    if (Status s = flush(); !s.ok())
        return s;
    if (Status s = place(after); !s.ok())
        return s;
    folder_->sync();
    return Status::success();
}

Status AtomicOutput::linkUnnamed()
{
    const int folder = folder_->fd();
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd_);
    // Names the unnamed file `name` in the folder: through /proc, or
    // AT_EMPTY_PATH where /proc is not mounted (that needs
    // CAP_DAC_READ_SEARCH on older kernels).
    const auto linkTo = [&](const std::string& name) {
        if (::linkat(AT_FDCWD, procPath, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0)
            return errno;
        return ::linkat(fd_, "", folder, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    };

    // Straight to the destination when it does not exist yet.
    int error = linkTo(name_);
    if (error == 0)
        return Status::success();
    if (error != EEXIST)
        return systemError("cannot put the output at " + destination_, error);

    // Otherwise the hidden name, renamed over the destination at once: a run
    // killed between the two steps leaves the hidden name, which the next run
    // for this destination removes.
    std::string name = hiddenName_;
    for (int attempt = 0; attempt < 16; ++attempt) {
        error = linkTo(name);
        if (error == 0 && ::renameat(folder, name.c_str(), folder, name_.c_str()) == 0)
            return Status::success();
        if (error == 0) {
            error = errno;
            ::unlinkat(folder, name.c_str(), 0);
            return systemError("cannot put the output at " + destination_, error);
        }
        if (error != EEXIST)
            return systemError("cannot put the output at " + destination_, error);
        name = randomHiddenName(hiddenName_);
    }
    return {InputOutputError, "cannot find a free temporary name in " + folder_->path()};
}

void AtomicOutput::discardLocked()
{
    if (fd_ >= 0) {
        if (overwrite_)
            overwriteWithZeros(fd_);
        ::close(fd_);
    }
    fd_ = -1;
    if (!temporaryName_.empty()) {
        ::unlinkat(folder_->fd(), temporaryName_.c_str(), 0);
        temporaryName_.clear();
    }
}

} // namespace vornik::crypt
