#pragma once

#include "CommandLine.h"
#include "SecretBuffer.h"
#include "Status.h"

#include <functional>

namespace vornik::crypt {

class ChunkWorkers;
class PasswordKeys;
class Progress;

// What the files of one run share.
struct FileRunContext
{
    PasswordKeys& keys;
    ChunkWorkers& workers;
    Progress& progress;
    // Set for a file of several: called once its output is in place, with
    // interruptions held, which are allowed again afterwards. Unset for
    // a single file, whose progress covers it alone and after whose output
    // interruptions stay held.
    std::function<void()> committed;
};

// One file, as the request says, with the run's keys.
Status runFile(const Request& request, const SecretBuffer& password, FileRunContext& context);

// A run of one file.
Status runRequest(const Request& request, const SecretBuffer& password);

} // namespace vornik::crypt
