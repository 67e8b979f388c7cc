#pragma once

#include "CommandLine.h"
#include "NativeHeader.h"
#include "SecretBuffer.h"
#include "Status.h"

#include <functional>
#include <memory>
#include <optional>

namespace vornik::crypt {

class AtomicOutput;
class ChunkWorkers;
class OutputFolder;
class PasswordKeys;
class Progress;

// What the files of one run share.
struct FileRunContext
{
    PasswordKeys& keys;
    ChunkWorkers& workers;
    Progress& progress;
    // The folder the output goes into, when the caller has it open already;
    // otherwise the run opens the destination's folder itself.
    std::shared_ptr<OutputFolder> folder;
    // Set for a file of several: takes the output once it is written, to put
    // it in place (see OutputCommitter). Unset for a single file, which puts
    // its output in place itself, whose progress covers it alone and after
    // whose output interruptions stay held.
    std::function<void(std::unique_ptr<AtomicOutput>)> handOver;
};

// The native header of the file that `request` decrypts; nothing for a file
// in another format or one that cannot be read that far (its run says why).
std::optional<NativeHeader> nativeHeaderOf(const Request& request);

// One file, as the request says, with the run's keys.
Status runFile(const Request& request, const SecretBuffer& password, FileRunContext& context);

// A run of one file.
Status runRequest(const Request& request, const SecretBuffer& password);

} // namespace vornik::crypt
