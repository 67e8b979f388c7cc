/*
 * Turns an errno value saved by the caller into an InputOutputError.
 */
#include "Status.h"

#include <cstring>

namespace vornik::crypt {

Status systemError(const std::string& what, int error)
{
    return {InputOutputError, what + ": " + std::strerror(error)};
}

} // namespace vornik::crypt
