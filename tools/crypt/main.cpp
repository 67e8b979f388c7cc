// CRYPT: encrypts a file to NAME.crypt and decrypts it back; see --help and
// docs/FORMAT.md.

#include "AtomicOutput.h"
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
    const std::size_t passwordLength = passwordIndex ? std::strlen(argv[passwordIndex]) : 0;
    // Without a password argument there is room for one read from a descriptor.
    SecretBuffer password(passwordIndex ? passwordLength : kMaxPasswordFromDescriptor);
    if (!password.valid())
        return fail({InternalError, "cannot lock memory for the password"});
    if (passwordIndex != 0) {
        std::memcpy(password.data(), argv[passwordIndex], passwordLength);
        sodium_memzero(argv[passwordIndex], passwordLength);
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

    // The r forms get the password as "PASSWORD": one enclosing pair of
    // double quotes is removed, so that both forms give the same key.
    if (parsed.request.quietAndRemove && password.size() >= 2 && password.data()[0] == '"' &&
        password.data()[password.size() - 1] == '"') {
        std::memmove(password.data(), password.data() + 1, password.size() - 2);
        password.setSize(password.size() - 2);
    }

    if (parsed.passwordFrom >= 0) {
        if (Status s = readPassword(parsed.passwordFrom, password); !s.ok())
            return fail(s);
    }
    if (!parsed.batch) {
        const Status status = runRequest(parsed.request, password);
        if (!status.ok())
            return fail(status);
        return Success;
    }
    std::vector<std::string> paths = parsed.paths;
    if (parsed.pathsFrom >= 0) {
        if (Status s = readPaths(parsed.pathsFrom, paths); !s.ok())
            return fail(s);
    }
    return runBatch(parsed.request, paths, password);
}
