#pragma once

#include "CommandLine.h"
#include "ExitCode.h"
#include "SecretBuffer.h"

#include <string>
#include <vector>

namespace vornik::crypt {

// Several files, each on its own as a single run would do it, with one key
// derivation for all that are written and one per distinct salt and cost for
// those read. A file that fails leaves no output and the next goes on; every
// file's outcome is reported on standard output (BatchReport). Once a file's
// first chunk fails to authenticate under a salt and cost that opened no
// chunk yet, the files after it with the same salt and cost are not tried
// (the password is wrong for them), and are reported as such. Returns the
// exit status: Success when every file succeeded, else the status of the
// first that failed (AuthenticationFailed for one not tried).
ExitCode runBatch(const Request& common, const std::vector<std::string>& paths,
                  const SecretBuffer& password);

} // namespace vornik::crypt
