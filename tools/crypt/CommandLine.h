#pragma once

#include "Status.h"

#include <cstddef>
#include <string>

namespace vornik::crypt {

enum class Direction
{
    Encrypt,
    Decrypt
};

// One run, as the command line asks for it:
//   CRYPT -e|-d|-er|-dr PASSWORD PATH
//   CRYPT --openssl-format -e|-er PASSWORD PATH
struct Request
{
    Direction direction = Direction::Encrypt;
    // The r forms: text form out, quotes around the password removed, input
    // removed afterwards, nothing on standard output.
    bool quietAndRemove = false;
    bool openSslFormat = false;
    std::string path;
    std::string destination;
};

enum class Action
{
    Run,
    Help,
    Version,
    Fail
};

struct ParsedCommandLine
{
    Action action = Action::Fail;
    Request request;
    Status failure;
};

// Index in argv of the password, or 0 when the arguments hold none. Known
// before anything else is parsed, so the password can be moved out of the
// argument vector at once.
std::size_t passwordArgumentIndex(int argc, char** argv);

ParsedCommandLine parseCommandLine(int argc, char** argv);

const char* helpText();

} // namespace vornik::crypt
