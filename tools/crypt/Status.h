#pragma once

#include "ExitCode.h"

#include <string>
#include <utility>

namespace vornik::crypt {

// Outcome of one step: success, or the exit status and the one line that
// main() prints on standard error.
class Status
{
public:
    Status() = default;
    Status(ExitCode code, std::string message) : code_(code), message_(std::move(message)) {}

    static Status success() { return {}; }

    bool ok() const { return code_ == Success; }
    ExitCode code() const { return code_; }
    const std::string& message() const { return message_; }

private:
    ExitCode code_ = Success;
    std::string message_;
};

// Status for a failed system call, naming what was being done and errno's text.
Status systemError(const std::string& what, int error);

} // namespace vornik::crypt
