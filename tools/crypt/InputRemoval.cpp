/*
 * Deletes a file in two stages: an optional external program gets the path as its only argument,
 * then whatever still has that name is unlinked. The program's exit status is not used, nor is a
 * failed start reported; the state of the path afterwards decides.
 */
#include "InputRemoval.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vornik::crypt {

namespace {

bool namesProgram(const char* path)
{
    struct stat st
    {
    };
    // Directories can pass the X_OK test too, hence the check for a regular file.
    return path != nullptr && path[0] == '/' && ::stat(path, &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path, X_OK) == 0;
}

void runShredder(const char* shredder, const std::string& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawnattr_init(&attributes);
    // The child starts with no blocked signals and default dispositions,
    // whatever this process holds off while it finishes.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags posix_spawn would ignore the mask and the default set stored above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv needs writable char pointers, so both strings are copied.
    std::string program = shredder;
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, shredder, &actions, &attributes, argv, environ) == 0) {
        int status = 0;
        // Waiting until the child has ended keeps removeInput from checking the path too early.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

Status removeInput(const std::string& path)
{
    const char* shredder = std::getenv("SHRED");
    if (namesProgram(shredder))
        runShredder(shredder, path);
    struct stat st
    {
    };
    // lstat does not follow links, so a dangling symbolic link counts as present and is unlinked.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return Status::success();
    // ENOENT here means the file vanished after the check, which is success as well.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return systemError("cannot remove the input " + path, errno);
    return Status::success();
}

} // namespace vornik::crypt
