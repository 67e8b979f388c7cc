#pragma once

// Exit statuses of the CRYPT program. The application maps them to the
// reason it shows; docs/FORMAT.md lists them for everyone else.
namespace vornik::crypt {

enum ExitCode : int
{
    Success = 0,
    UsageError = 2,           // wrong arguments, or a decrypting name without ".crypt"
    AuthenticationFailed = 3, // wrong password, or the data was changed or truncated
    UnrecognisedInput = 4,    // not an encrypted file or text, or an unsupported version
    InputOutputError = 5,     // a file could not be read, written or linked into place
    InternalError = 6,        // out of memory, or a library call failed
    Interrupted = 7,          // SIGTERM, SIGHUP, SIGINT or SIGQUIT arrived; nothing was written
};

} // namespace vornik::crypt
