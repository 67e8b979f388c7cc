#pragma once

#include "CommandLine.h"
#include "NativeHeader.h"
#include "SecretBuffer.h"
#include "Status.h"

#include <functional>
#include <optional>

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

// The native header of the file that `request` decrypts; nothing for a file
// in another format or one that cannot be read that far (its run says why).
std::optional<NativeHeader> nativeHeaderOf(const Request& request);

// One file, as the request says, with the run's keys.
Status runFile(const Request& request, const SecretBuffer& password, FileRunContext& context);

// A run of one file.
Status runRequest(const Request& request, const SecretBuffer& password);

} // namespace vornik::crypt
