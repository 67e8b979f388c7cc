#include "CommandLine.h"

#include <cstring>
#include <string_view>

namespace vornik::crypt {

namespace {

constexpr std::string_view kOpenSslOption = "--openssl-format";
constexpr std::string_view kEncryptedSuffix = ".crypt";

Status usage(const std::string& why)
{
    return {UsageError, why + " (usage: CRYPT -e|-d|-er|-dr PASSWORD PATH; see CRYPT --help)"};
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

std::size_t passwordArgumentIndex(int argc, char** argv)
{
    if (argc == 4)
        return 2;
    if (argc == 5 && argv[1] == kOpenSslOption)
        return 3;
    return 0;
}

ParsedCommandLine parseCommandLine(int argc, char** argv)
{
    ParsedCommandLine parsed;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        parsed.action = Action::Help;
        return parsed;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        parsed.action = Action::Version;
        return parsed;
    }
    const std::size_t passwordIndex = passwordArgumentIndex(argc, argv);
    if (passwordIndex == 0) {
        parsed.failure = usage("wrong number of arguments");
        return parsed;
    }
    Request& request = parsed.request;
    request.openSslFormat = passwordIndex == 3;
    const std::string_view switchText = argv[passwordIndex - 1];
    if (switchText == "-e" || switchText == "-er")
        request.direction = Direction::Encrypt;
    else if (switchText == "-d" || switchText == "-dr")
        request.direction = Direction::Decrypt;
    else {
        parsed.failure = usage("unknown switch \"" + std::string(switchText) + "\"");
        return parsed;
    }
    request.quietAndRemove = switchText.size() == 3;
    if (request.openSslFormat && request.direction == Direction::Decrypt) {
        parsed.failure = usage("--openssl-format is for encrypting; decrypting reads every "
                               "format by itself");
        return parsed;
    }
    request.path = argv[passwordIndex + 1];
    if (request.path.empty()) {
        parsed.failure = usage("the path is empty");
        return parsed;
    }
    if (request.direction == Direction::Encrypt) {
        request.destination = request.path + std::string(kEncryptedSuffix);
    } else {
        const auto slash = request.path.rfind('/');
        const std::string_view name =
            std::string_view(request.path).substr(slash == std::string::npos ? 0 : slash + 1);
        if (!endsWith(name, kEncryptedSuffix) || name.size() == kEncryptedSuffix.size()) {
            parsed.failure = usage("the file to decrypt must be named NAME.crypt: " + request.path);
            return parsed;
        }
        request.destination = request.path.substr(0, request.path.size() - kEncryptedSuffix.size());
    }
    parsed.action = Action::Run;
    return parsed;
}

const char* helpText()
{
    return R"(Usage: CRYPT SWITCH PASSWORD PATH
       CRYPT --openssl-format -e|-er PASSWORD PATH
       CRYPT --help | --version

Encrypts PATH to PATH.crypt, or decrypts NAME.crypt to NAME.

Switches:
  -e    encrypt to the binary form; keep the input; progress on standard output
  -d    decrypt; keep the input; progress on standard output
  -er   encrypt to the text form (the magic on the first line, then base64);
        the password may be enclosed in one pair of double quotes, which are
        removed; the input is removed afterwards with the program named by
        $SHRED (plain unlink if $SHRED names none); nothing on standard output
  -dr   decrypt, with the same quote removal, input removal and silence as -er
        (PATH of -er and -dr must be the file itself, not a symbolic link)

Decrypting reads every format this program writes, binary or text, and files
written by `openssl enc -aes-256-cbc -pbkdf2` with its defaults.

  --openssl-format
        write that OpenSSL format instead of the native one, for handing a
        file to `openssl enc -d -aes-256-cbc -pbkdf2`. It has no
        authentication: a wrong password or damage shows only through the
        padding check at the end, and slips through about once in 256 tries,
        giving garbage. The native format detects both every time. Its key
        comes from 10 000 iterations of PBKDF2, which resist password
        guessing far less than the native format's Argon2id: use it with a
        long random password only.

The output is written under a temporary name and appears only when the whole
run succeeded; an existing file of the same name is then replaced.

Progress lines (-e and -d only), at most ten a second:
  progress <bytes done> <bytes in all>

Exit status: 0 success, 2 usage error, 3 wrong password or damaged data,
4 unrecognised input or unsupported version, 5 input/output error,
6 internal error, 7 interrupted. Every failure prints one line on standard
error, and leaves no output behind.

Security notes:
  A password given on a command line can be seen by other local users (in
  the process list) for an instant, until this program has moved it into
  locked memory and overwritten the argument.
  SHRED overwrites a file before removing it, but on flash storage and on
  copy-on-write file systems the old blocks may survive: best effort only.
)";
}

} // namespace vornik::crypt
