#pragma once

#include "CommandLine.h"
#include "SecretBuffer.h"
#include "Status.h"

namespace vornik::crypt {

// Carries out one request: reads the input, writes the output atomically,
// and removes the input in the r forms.
Status runRequest(const Request& request, const SecretBuffer& password);

} // namespace vornik::crypt
