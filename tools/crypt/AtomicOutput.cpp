#include "AtomicOutput.h"

#include "BuildProfile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik::crypt {

namespace {

// Path of the named temporary output, for the signal handler. Written before
// the file is created and cleared only after it is gone or renamed.
char gTemporaryPath[PATH_MAX];
volatile std::sig_atomic_t gTemporaryPathSet = 0;

volatile std::sig_atomic_t gSeveralFiles = 0;

extern "C" void onInterruption(int)
{
    if (gTemporaryPathSet)
        ::unlink(gTemporaryPath);
    static const char message[] = "CRYPT: interrupted; nothing was written\n";
    static const char severalMessage[] =
        "CRYPT: interrupted; the file in progress was not written\n";
    [[maybe_unused]] const ssize_t n =
        gSeveralFiles ? ::write(STDERR_FILENO, severalMessage, sizeof severalMessage - 1)
                      : ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(Interrupted);
}

sigset_t interruptionSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void blockInterruptions()
{
    const sigset_t set = interruptionSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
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

InterruptionsHeld::InterruptionsHeld()
{
    const sigset_t held = interruptionSignals();
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

InterruptionsHeld::~InterruptionsHeld()
{
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void reportInterruptionsAsSeveralFiles()
{
    gSeveralFiles = 1;
}

void installInterruptionHandlers()
{
    struct sigaction action
    {
    };
    action.sa_handler = onInterruption;
    action.sa_mask = interruptionSignals();
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

AtomicOutput::~AtomicOutput()
{
    if (!committed_)
        discard();
    else if (fd_ >= 0)
        ::close(fd_);
}

Status AtomicOutput::open(const std::string& destination)
{
    destination_ = destination;
    directory_ = directoryOf(destination);
    if (!forceNamedTemporaryOutput()) {
        fd_ = ::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            return Status::success();
        // Only a file system without O_TMPFILE gets the named fallback.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return systemError("cannot create the output in " + directory_, errno);
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = temporaryNameFor(destination);
        if (name.size() >= sizeof gTemporaryPath)
            return {InputOutputError, "the output path is too long"};
        int error = 0;
        {
            // Signals wait while the file is created and its name recorded,
            // so the handler removes exactly the file this run made.
            const InterruptionsHeld held;
            fd_ = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
            error = errno;
            if (fd_ >= 0) {
                std::memcpy(gTemporaryPath, name.c_str(), name.size() + 1);
                gTemporaryPathSet = 1;
                temporaryPath_ = name;
            }
        }
        if (fd_ >= 0)
            return Status::success();
        errno = error;
        if (errno != EEXIST)
            return systemError("cannot create the output in " + directory_, errno);
    }
    return {InputOutputError, "cannot find a free temporary name in " + directory_};
}

Status AtomicOutput::commit(AfterCommit after)
{
    if (::fsync(fd_) != 0)
        return systemError("cannot flush the output to disk", errno);
    if (after == AfterCommit::HoldInterruptions)
        blockInterruptions();
    if (temporaryPath_.empty()) {
        if (Status s = linkUnnamed(); !s.ok())
            return s;
    } else {
        if (::rename(temporaryPath_.c_str(), destination_.c_str()) != 0)
            return systemError("cannot put the output at " + destination_, errno);
        gTemporaryPathSet = 0;
        temporaryPath_.clear();
    }
    committed_ = true;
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

void AtomicOutput::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporaryPath_.empty()) {
        {
            const InterruptionsHeld held;
            ::unlink(temporaryPath_.c_str());
            gTemporaryPathSet = 0;
        }
        temporaryPath_.clear();
    }
}

} // namespace vornik::crypt
