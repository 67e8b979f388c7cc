/*
 * Turns the argument vector into a ParsedCommandLine and works out the output name that belongs to
 * a path. scanOptions walks the options in front of the switch and stops there;
 * passwordArgumentIndex and parseCommandLine both build on that walk, so they agree on which
 * argument is the password. The former gives only a position, while the latter checks the options
 * against each other, steps over the password and gathers the paths. A single path gets its
 * destination here through destinationFor; several paths, or paths from a descriptor, are marked
 * as a batch and get none yet.
 */
#include "CommandLine.h"

#include "LineProtocol.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

namespace vornik::crypt {

namespace {

using protocol::kFormatOption;
using protocol::kMaxPasswordLength;
using protocol::kPasswordFromOption;
using protocol::kPasswordLengthOption;
using protocol::kPathsFromOption;
using protocol::kPlanOption;
constexpr std::string_view kOpenSslOption = protocol::kOpenSslFormatOption;
// destinationFor appends one of these two when encrypting and strips either one when decrypting,
// whatever --format says.
constexpr std::string_view kEncryptedSuffix = ".crypt";
constexpr std::string_view kAgeSuffix = ".age";

// Every refusal of parseCommandLine gets its hint here. destinationFor builds its Status without
// the hint, which is added when parseCommandLine passes the message on.
Status usage(const std::string& why)
{
    return {UsageError, why + " (usage: CRYPT -e|-d|-er|-dr PASSWORD PATH; see CRYPT --help)"};
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A descriptor number: decimal digits only, within int.
bool parseDescriptor(std::string_view text, int& fd)
{
    // INT_MAX has ten digits where int is 32 bits wide, so a longer text is refused before it is
    // converted, leading zeros or not.
    if (text.empty() || text.size() > 10)
        return false;
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so it must have reached the end of
    // the text: "3x" stops after the 3 and is refused. fd is written only after these tests, so a
    // failure leaves the caller's value as it was.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > INT_MAX)
        return false;
    fd = static_cast<int>(value);
    return true;
}

// A byte count of --password-length: decimal digits only, at most
// kMaxPasswordLength. Returns the reason when it is none.
std::string parsePasswordLength(std::string_view text, long& length)
{
    const std::string bound = std::to_string(kMaxPasswordLength);
    // This stores the number as soon as it fits a long, even if the bound below then refuses it,
    // so the caller has to reset length on a failure.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    // from_chars accepts a minus sign, hence the separate look at the digits: "-5" is reported as
    // no number, and the cast to unsigned below never meets a negative value.
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
    // A number too big for long is still a number, so thirty digits get the same answer as a value
    // just over the bound, while "12x" falls through to the second message.
    if (digitsOnly &&
        (error == std::errc::result_out_of_range ||
         (error == std::errc() && static_cast<unsigned long>(length) > kMaxPasswordLength)))
        return std::string(kPasswordLengthOption) + " takes at most " + bound + " bytes";
    if (!digitsOnly || error != std::errc() || end != text.data() + text.size())
        return std::string(kPasswordLengthOption) + " needs a number of bytes (0 to " + bound + ")";
    // An empty reason means success.
    return {};
}

// Compares whole names, so a file that is really called --plan can still be given as ./--plan. A
// new option has to be added here as well as in scanOptions, or its name after the switch would
// pass as a password or a path.
bool isOptionName(std::string_view argument)
{
    return argument == kOpenSslOption || argument == kPathsFromOption ||
           argument == kPasswordFromOption || argument == kPasswordLengthOption ||
           argument == kPlanOption || argument == kFormatOption;
}

// The options before the switch. Stops at the first argument that is not a
// known option; `index` is then the switch's index.
struct Options
{
    bool openSslFormat = false;
    bool ageFormat = false;
    bool plan = false;
    // For the descriptors and the length, -1 means not given, because 0 is a real value for each:
    // standard input, or an empty password.
    int pathsFrom = -1;
    int passwordFrom = -1;
    long passwordLength = -1;
    // argv[0] is the program's name, so the walk starts at 1.
    std::size_t index = 1;
    std::string failure;
};

// A bad value is noted in failure and skipped along with its option, so the walk goes on towards
// the switch and passwordArgumentIndex, which ignores failure, can still locate the password. A
// repeated option takes its last value, but a failure once noted stays, and the first one is the
// one reported. For CRYPT --format age --password-from 3 -e FILE the index goes 1, 3, 5 and stops
// at -e.
Options scanOptions(int argc, char** argv)
{
    Options options;
    const auto count = static_cast<std::size_t>(argc);
    while (options.index < count) {
        const std::string_view argument = argv[options.index];
        if (argument == kOpenSslOption || argument == kPlanOption) {
            (argument == kPlanOption ? options.plan : options.openSslFormat) = true;
            ++options.index;
            continue;
        }
        if (argument == kFormatOption) {
            // "native" is the default, "age" the one other choice.
            const std::string_view value =
                options.index + 1 < count ? argv[options.index + 1] : std::string_view();
            if (value == protocol::kAgeFormat || value == protocol::kNativeFormat)
                options.ageFormat = value == protocol::kAgeFormat;
            else if (options.failure.empty())
                options.failure = "--format needs \"native\" or \"age\"";
            // Steps over the value even when it is missing. The index may then be count + 1, so
            // code that uses it has to compare with < or >=, not with ==.
            options.index += 2;
            continue;
        }
        if (argument == kPasswordLengthOption) {
            const std::string why =
                options.index + 1 < count
                    ? parsePasswordLength(argv[options.index + 1], options.passwordLength)
                    : std::string(kPasswordLengthOption) + " needs a number of bytes";
            if (!why.empty()) {
                if (options.failure.empty())
                    options.failure = why;
                // A number over the bound may have been stored already; -1 makes the option count
                // as not given.
                options.passwordLength = -1;
            }
            options.index += 2;
            continue;
        }
        int* target = argument == kPathsFromOption      ? &options.pathsFrom
                      : argument == kPasswordFromOption ? &options.passwordFrom
                                                        : nullptr;
        // The first argument that is no known option ends the walk. Whether it is a valid switch
        // is for parseCommandLine to decide.
        if (target == nullptr)
            break;
        if (options.index + 1 >= count || !parseDescriptor(argv[options.index + 1], *target)) {
            if (options.failure.empty())
                options.failure = std::string(argument) + " needs a descriptor number";
            *target = -1;
        }
        options.index += 2;
    }
    return options;
}

} // namespace

// Has to stay in step with firstPath in parseCommandLine, which begins one after this index when
// there is a password argument. The switch itself is not checked, so a password behind a misspelt
// switch is found too. For CRYPT --openssl-format -e PW FILE the switch is at 2 and the result is
// 3. 0 can mean none because argv[0] is never the password.
std::size_t passwordArgumentIndex(int argc, char** argv)
{
    const Options options = scanOptions(argc, argv);
    if (options.passwordFrom >= 0 || options.plan ||
        options.index + 1 >= static_cast<std::size_t>(argc))
        return 0;
    // An option's name where the password belongs is no password: it is left
    // in place for parseCommandLine to refuse.
    if (isOptionName(argv[options.index + 1]))
        return 0;
    return options.index + 1;
}

// Works on the text of the path alone, without looking at the file system. ageFormat matters for
// encrypting only, and on a failure destination is left untouched.
Status destinationFor(Direction direction, const std::string& path, std::string& destination,
                      bool ageFormat)
{
    if (path.empty())
        return {UsageError, "the path is empty"};
    if (direction == Direction::Encrypt) {
        destination = path + std::string(ageFormat ? kAgeSuffix : kEncryptedSuffix);
        return Status::success();
    }
    // The suffix is judged against the last component, so "dir/.crypt", whose name is nothing but
    // the suffix, is refused instead of becoming "dir/".
    const auto slash = path.rfind('/');
    const std::string_view name =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    // At most one suffix comes off: "a.crypt.age" becomes "a.crypt", and "a.age.crypt" becomes
    // "a.age".
    for (const std::string_view suffix : {kEncryptedSuffix, kAgeSuffix}) {
        if (endsWith(name, suffix) && name.size() > suffix.size()) {
            // name is the tail of path, so cutting path itself keeps the folder: "dir/a.crypt" has
            // 11 characters, and the first 5 are "dir/a".
            destination = path.substr(0, path.size() - suffix.size());
            return Status::success();
        }
    }
    return {UsageError, "the file to decrypt must be named NAME.crypt or NAME.age: " + path};
}

// action starts as Fail and becomes Run only where the checks for that form have passed, so a
// refusal needs to set nothing but failure. The order of the checks decides which message a
// command line with several mistakes gets, beginning with malformed options. The password argument
// is stepped over and has no place in the result.
ParsedCommandLine parseCommandLine(int argc, char** argv)
{
    ParsedCommandLine parsed;
    // Recognised only as the sole argument. With another argument behind it, --help is no option
    // to scanOptions and is refused as an unknown switch.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        parsed.action = Action::Help;
        return parsed;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        parsed.action = Action::Version;
        return parsed;
    }
    const Options options = scanOptions(argc, argv);
    if (!options.failure.empty()) {
        parsed.failure = usage(options.failure);
        return parsed;
    }
    const auto count = static_cast<std::size_t>(argc);
    // Either there are no arguments or only options; the switch may be read from argv only after
    // this test.
    if (options.index >= count) {
        parsed.failure = usage("wrong number of arguments");
        return parsed;
    }
    // A length of 0 is valid, so its presence is tested with >= 0.
    if (options.passwordLength >= 0 && options.passwordFrom < 0) {
        parsed.failure = usage(std::string(kPasswordLengthOption) + " goes with " +
                               std::string(kPasswordFromOption));
        return parsed;
    }
    // This rules out --password-length as well, since that has just been tied to --password-from.
    if (options.plan && (options.passwordFrom >= 0 || options.pathsFrom < 0)) {
        parsed.failure = usage(std::string(kPlanOption) + " reads no password and needs " +
                               std::string(kPathsFromOption));
        return parsed;
    }
    Request& request = parsed.request;
    request.openSslFormat = options.openSslFormat;
    request.ageFormat = options.ageFormat;
    parsed.pathsFrom = options.pathsFrom;
    parsed.passwordFrom = options.passwordFrom;
    parsed.passwordLength = options.passwordLength;
    parsed.plan = options.plan;
    const std::string_view switchText = argv[options.index];
    if (switchText == "-e" || switchText == "-er")
        request.direction = Direction::Encrypt;
    else if (switchText == "-d" || switchText == "-dr")
        request.direction = Direction::Decrypt;
    else {
        parsed.failure = usage("unknown switch \"" + std::string(switchText) + "\"");
        return parsed;
    }
    // Valid only because the switch is one of the four by now: -er and -dr have three characters,
    // -e and -d two.
    request.quietAndRemove = switchText.size() == 3;
    if (request.openSslFormat && request.ageFormat) {
        parsed.failure = usage("--openssl-format and --format age exclude each other");
        return parsed;
    }
    if (request.openSslFormat && request.direction == Direction::Decrypt) {
        parsed.failure = usage("--openssl-format is for encrypting; decrypting reads every "
                               "format by itself");
        return parsed;
    }
    // Options go before the switch. One of their names after it is refused
    // rather than taken as the password or a path: "-e --openssl-format pw
    // FILE" would otherwise encrypt two files under the password
    // "--openssl-format".
    for (std::size_t i = options.index + 1; i < count; ++i) {
        const std::string_view argument = argv[i];
        if (isOptionName(argument)) {
            parsed.failure = usage(std::string(argument) + " must come before the switch " +
                                   std::string(switchText));
            return parsed;
        }
    }
    const bool passwordArgument = options.passwordFrom < 0 && !options.plan;
    // The paths begin two places after the switch when a password stands between them, otherwise
    // one.
    const std::size_t firstPath = options.index + (passwordArgument ? 2 : 1);
    // Only a missing password argument gets here: CRYPT -e has the switch at 1, so firstPath is 3
    // against a count of 2. CRYPT -e PW gives 3 against 3 and passes, since --paths-from needs no
    // PATH; without that option the empty list is refused further down.
    if (firstPath > count) {
        parsed.failure = usage("wrong number of arguments");
        return parsed;
    }
    for (std::size_t i = firstPath; i < count; ++i)
        parsed.paths.emplace_back(argv[i]);

    // A plan that passes this goes on into the --paths-from branch, as it was already required to
    // have that descriptor, and so becomes a batch.
    if (options.plan && (request.quietAndRemove || !parsed.paths.empty())) {
        parsed.failure = usage(std::string(kPlanOption) + " takes -e or -d and no other argument");
        return parsed;
    }
    if (request.quietAndRemove) {
        // The r forms take one file, with its password as an argument or from
        // a descriptor.
        if (options.pathsFrom >= 0) {
            parsed.failure = usage("-er and -dr take one PATH as an argument");
            return parsed;
        }
        if (parsed.paths.size() != 1) {
            parsed.failure = usage("wrong number of arguments");
            return parsed;
        }
    } else if (options.pathsFrom >= 0) {
        if (!parsed.paths.empty()) {
            parsed.failure = usage("--paths-from takes the place of the PATH arguments");
            return parsed;
        }
        // request.path and request.destination stay empty, because the paths are unknown until the
        // descriptor is read.
        parsed.batch = true;
        parsed.action = Action::Run;
        return parsed;
    } else if (parsed.paths.empty()) {
        parsed.failure = usage("wrong number of arguments");
        return parsed;
    } else if (parsed.paths.size() > 1) {
        // The names are not checked here, so one that cannot be decrypted does not refuse the
        // whole batch.
        parsed.batch = true;
        parsed.action = Action::Run;
        return parsed;
    }

    // Exactly one path is left at this point, for the r forms and the plain ones alike. Its
    // destination is settled now, so an unsuitable name is refused as a usage error along with the
    // others.
    request.path = parsed.paths.front();
    if (Status s =
            destinationFor(request.direction, request.path, request.destination, request.ageFormat);
        !s.ok()) {
        parsed.failure = usage(s.message());
        return parsed;
    }
    parsed.action = Action::Run;
    return parsed;
}

// The text is a raw string literal: backslashes stand for themselves, and a closing parenthesis
// followed directly by a double quote would end it. Its figures are typed by hand, so the 4096
// bytes have to follow kMaxPasswordFromDescriptor and the exit statuses have to follow ExitCode.h.
// The pointer refers to static storage and must not be freed.
const char* helpText()
{
    return R"(Usage: CRYPT SWITCH PASSWORD PATH
       CRYPT [OPTION...] -e|-d PASSWORD PATH...
       CRYPT [OPTION...] --paths-from FD -e|-d PASSWORD
       CRYPT [OPTION...] --password-from FD -e|-d PATH...
       CRYPT [OPTION...] --password-from FD -er|-dr PATH
       CRYPT --openssl-format -e|-er PASSWORD PATH
       CRYPT --format age -e|-er PASSWORD PATH
       CRYPT --plan [--openssl-format|--format age] --paths-from FD -e|-d
       CRYPT --help | --version

Encrypts PATH to PATH.crypt (PATH.age with --format age), or decrypts
NAME.crypt or NAME.age to NAME.

Switches:
  -e    encrypt to the binary form; keep the input; progress on standard output
  -d    decrypt; keep the input; progress on standard output
  -er   encrypt to the text form (the magic on the first line, then base64);
        the password may be enclosed in one pair of double quotes, which are
        removed; the input is removed afterwards with the program named by
        $SHRED (plain unlink if $SHRED names none); nothing on standard output
  -dr   decrypt, with the same quote removal, input removal and silence as -er
        (PATH of -er and -dr must be the file itself, not a symbolic link; a
        password read with --password-from is taken as it is, quotes and all)

Decrypting reads every format this program writes, binary or text, files
written by `openssl enc -aes-256-cbc -pbkdf2` with its defaults, and age
passphrase files, binary or armored (not files for X25519 or other recipients).

Options, before the switch:
  --openssl-format
        write that OpenSSL format instead of the native one, for handing a
        file to `openssl enc -d -aes-256-cbc -pbkdf2`. It has no
        authentication: a wrong password or damage shows only through the
        padding check at the end, and slips through about once in 256 tries,
        giving garbage. The native format detects both every time. Its key
        comes from 10 000 iterations of PBKDF2, which resist password
        guessing far less than the native format's Argon2id: use it with a
        long random password only.
  --format native|age
        the format of new files: native (the default), or age's passphrase
        format (C2SP age.md, scrypt at age's work factor 2^18): -e writes
        PATH.age in age's binary form, -er PATH.age in its armor. The format
        has no key shared by a batch: each file costs a scrypt run of its own.
        A round trip with age:
          CRYPT --format age -e 'correct horse' report.pdf
          age -d -o copy.pdf report.pdf.age
          age -p -a -o note.txt.age note.txt
          CRYPT -d 'correct horse' note.txt.age
  --paths-from FD
        (-e and -d) read the paths from descriptor FD (0: standard input),
        separated by NUL bytes, instead of PATH arguments
  --password-from FD
        read the password from descriptor FD instead of the PASSWORD
        argument, which is then left out: the bytes up to the first NUL byte
        or line feed, or to the end (at most 4096 bytes). Given the same FD as
        --paths-from, the password comes first, then the paths.
  --password-length N
        (with --password-from) the password is exactly the next N bytes of
        the descriptor, whatever they hold (NUL, line feed and carriage return
        included), from 0 to 1048576; the paths of the same descriptor follow
        right after them. A descriptor that ends before is a usage error.

Several files (-e and -d with two or more PATHs, or --paths-from): the
password is stretched once for all of them, and each file is done on its own:
one that fails leaves no output and the others go on. Standard output then has
  batch <files> <bytes in all>
  file <n> <size> <name>               file n (counting from 1) begins
  ok <n> <name> <written>              its output is in place, as <written>
  failed <n> <status> <name> <reason>  it failed; nothing was written for it
  untried <n> <name> <m>               not tried (no file line): file m failed
                                       to authenticate with the same key
and progress lines over all the bytes. Decrypting, once a file's first chunk
fails to authenticate under a salt and cost that opened no chunk yet, the
files after it with that salt and cost are not tried. <name> and <written>
are paths with every byte outside ! to ~ and every \ written as \xHH or \\.
The exit status is 0 when every file succeeded, else the status of the first
that failed (3 for a file not tried).

--plan reads no password and writes nothing: for each path of --paths-from,
in order, it says what a run would write and whether something is there:
  plan <n> <name> <destination> <state>
with state absent (nothing there), exists (a file or link the run would
replace) or blocked (a folder, which it cannot replace), or a failed line for
a path the run would refuse at once (a name to decrypt without .crypt, a
missing, unreadable or not regular file). The exit status is 0 when every
path got a plan line, else the status of the first failed line.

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
  locked memory and overwritten the argument. --password-from avoids that.
  SHRED overwrites a file before removing it, but on flash storage and on
  copy-on-write file systems the old blocks may survive: best effort only.
)";
}

} // namespace vornik::crypt
