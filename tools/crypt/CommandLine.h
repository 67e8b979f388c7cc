#pragma once

#include "Status.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vornik::crypt {

enum class Direction
{
    Encrypt,
    Decrypt
};

// One file's run:
//   CRYPT -e|-d|-er|-dr PASSWORD PATH
//   CRYPT --openssl-format -e|-er PASSWORD PATH
//   CRYPT --password-from FD [--password-length N] -e|-d|-er|-dr PATH
struct Request
{
    Direction direction = Direction::Encrypt;
    // The r forms: text form out, quotes around a password argument removed,
    // input removed afterwards, nothing on standard output.
    bool quietAndRemove = false;
    bool openSslFormat = false;
    // --format age: new files in the age format (binary, or armored for -er).
    bool ageFormat = false;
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
    // Direction and options; path and destination too when one PATH argument
    // alone names the work.
    Request request;
    // Every PATH argument, in order (empty when they come from a descriptor).
    std::vector<std::string> paths;
    // Several files, each reported on its own lines: two or more PATH
    // arguments, or --paths-from.
    bool batch = false;
    int pathsFrom = -1;    // --paths-from FD
    int passwordFrom = -1; // --password-from FD
    // --password-length N: exactly N bytes of the --password-from descriptor
    // are the password; -1 without it.
    long passwordLength = -1;
    // --plan: say for each path of --paths-from what a run would write and
    // whether something is in the way; no password, nothing written.
    bool plan = false;
    Status failure;
};

// Index in argv of the password, or 0 when the arguments hold none. Known
// before anything else is parsed, so the password can be moved out of the
// argument vector at once.
std::size_t passwordArgumentIndex(int argc, char** argv);

ParsedCommandLine parseCommandLine(int argc, char** argv);

// Where the output of `path` goes: PATH.crypt (PATH.age in the age format)
// when encrypting, NAME for NAME.crypt or NAME.age when decrypting, whatever
// the format inside (any other name is a usage error).
Status destinationFor(Direction direction, const std::string& path, std::string& destination,
                      bool ageFormat = false);

const char* helpText();

} // namespace vornik::crypt
