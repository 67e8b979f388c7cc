// CRYPT: encrypts a file to NAME.crypt and decrypts it back; see --help and
// docs/FORMAT.md.

#include "AtomicOutput.h"
#include "BatchPlanner.h"
#include "BatchReport.h"
#include "BatchRunner.h"
#include "CommandLine.h"
#include "DescriptorInput.h"
#include "ExitCode.h"
#include "Runner.h"
#include "SecretBuffer.h"
#include "StandardDescriptors.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sodium.h>
#include <sys/prctl.h>
#include <sys/resource.h>

using namespace vornik::crypt;

namespace {

// The line names files as they were given: their control characters are
// escaped, as in every line CRYPT writes, so that none reaches a terminal.
int fail(const Status& status)
{
    std::fprintf(stderr, "CRYPT: %s\n", escapedReason(status.message()).c_str());
    return status.code();
}

// No core dump may hold the password, a key or plaintext: none is written,
// and the process cannot be made to dump (or be read by ptrace from an
// unprivileged process of the same user).
void preventCoreDumps()
{
    const struct rlimit none
    {
    };
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace

int main(int argc, char** argv)
{
    preventCoreDumps();
    if (!openMissingStandardDescriptors())
        return InternalError;
    if (sodium_init() < 0)
        return fail({InternalError, "cannot initialise libsodium"});

    // First of all, move the password into locked memory and overwrite the
    // argument, so that process listings stop showing it.
    const std::size_t passwordIndex = passwordArgumentIndex(argc, argv);
    const std::size_t argumentLength = passwordIndex ? std::strlen(argv[passwordIndex]) : 0;
    std::unique_ptr<SecretBuffer> password;
    if (passwordIndex != 0) {
        password = std::make_unique<SecretBuffer>(argumentLength);
        if (!password->valid())
            return fail({InternalError, "cannot lock memory for the password"});
        std::memcpy(password->data(), argv[passwordIndex], argumentLength);
        sodium_memzero(argv[passwordIndex], argumentLength);
    }

    std::signal(SIGPIPE, SIG_IGN);
    installInterruptionHandlers();

    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    switch (parsed.action) {
    case Action::Help:
        std::fputs(helpText(), stdout);
        return Success;
    case Action::Version:
        std::printf("CRYPT %s\n", VORNIK_VERSION);
        return Success;
    case Action::Fail:
        return fail(parsed.failure);
    case Action::Run:
        break;
    }

    if (parsed.plan) {
        std::vector<std::string> paths;
        if (Status s = readPaths(parsed.pathsFrom, paths); !s.ok())
            return fail(s);
        return planBatch(parsed.request, paths);
    }

    if (parsed.passwordFrom >= 0) {
        // A password from a descriptor is taken as it is: no quote removal.
        const bool exactLength = parsed.passwordLength >= 0;
        password = std::make_unique<SecretBuffer>(
            exactLength ? static_cast<std::size_t>(parsed.passwordLength)
                        : kMaxPasswordFromDescriptor);
        if (!password->valid())
            return fail({InternalError, "cannot lock memory for the password"});
        const Status read = exactLength ? readPasswordOfLength(parsed.passwordFrom, *password)
                                        : readPassword(parsed.passwordFrom, *password);
        if (!read.ok())
            return fail(read);
    } else if (!password) {
        return fail({InternalError, "no password"});
    } else if (parsed.request.quietAndRemove && password->size() >= 2 &&
               password->data()[0] == '"' && password->data()[password->size() - 1] == '"') {
        // The r forms get a password argument as "PASSWORD": one enclosing
        // pair of double quotes is removed, so that both forms give the same
        // key.
        std::memmove(password->data(), password->data() + 1, password->size() - 2);
        password->setSize(password->size() - 2);
    }

    if (!parsed.batch) {
        const Status status = runRequest(parsed.request, *password);
        if (!status.ok())
            return fail(status);
        return Success;
    }
    std::vector<std::string> paths = parsed.paths;
    if (parsed.pathsFrom >= 0) {
        if (Status s = readPaths(parsed.pathsFrom, paths); !s.ok())
            return fail(s);
    }
    return runBatch(parsed.request, paths, *password);
}
