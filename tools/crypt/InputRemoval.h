#pragma once

#include "Status.h"

#include <string>

namespace vornik::crypt {

// Removes the input of an r-form run after success: by running the program
// named by $SHRED (an absolute path; run directly, no shell, its standard
// output sent to standard error), and by a plain unlink when $SHRED names no
// program or the file is still there afterwards.
Status removeInput(const std::string& path);

} // namespace vornik::crypt
