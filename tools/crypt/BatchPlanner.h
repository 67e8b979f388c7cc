#pragma once

#include "CommandLine.h"
#include "ExitCode.h"

#include <string>
#include <vector>

namespace vornik::crypt {

// What a run of these paths would do, for --plan, without a password and
// without writing anything: for each path n, in order, either
//   plan <n> <name> <destination> <state>     (state: absent, exists, blocked)
// or, for a path the run would refuse at once (a name to decrypt without
// .crypt, a missing, unreadable or not regular file),
//   failed <n> <status> <name> <reason>
// Destinations are siblings of their inputs, so whether each exists is read
// from its folder's listing, once for all the paths in that folder. Returns
// Success when every path got a plan line, else the first failure's status.
ExitCode planBatch(const Request& common, const std::vector<std::string>& paths);

} // namespace vornik::crypt
