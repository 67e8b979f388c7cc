// Whole runs of CRYPT on real files in a private folder: format detection,
// both forms, the atomic output and the removal of the input. Most inputs are
// taken as the file NAME.crypt to decrypt (with -d or -dr, sometimes over an
// existing NAME, through an unnamed or a named temporary output). Properties:
// the run's status is the one the same bytes get in memory, where the format
// and form are told apart by the documented rules; a success leaves
// exactly the decrypted bytes at NAME, mode 0600, and removes NAME.crypt in
// the r form only; a failure leaves NAME.crypt as it was, NAME as it was (or
// absent) and nothing else. A quarter of the inputs are taken as a plaintext
// instead, encrypted by a whole run in one of the four forms (the salt
// sometimes beginning with a line feed) and decrypted by another: the
// plaintext must come back.

#include "AgeArmor.h"
#include "AgeFormat.h"
#include "Base64.h"
#include "ChunkWorkers.h"
#include "CommandLine.h"
#include "FormatDetection.h"
#include "FuzzSupport.h"
#include "Magic.h"
#include "MemoryStreams.h"
#include "NativeFormat.h"
#include "OpenSslFormat.h"
#include "Runner.h"
#include "SecretBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace vornik;
using namespace vornik::crypt;
using fuzz::Bytes;

namespace {

std::string gFolder;

void removeFolderContents()
{
    DIR* dir = ::opendir(gFolder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            ::unlink((gFolder + "/" + name).c_str());
    }
    ::closedir(dir);
}

void removeFolder()
{
    removeFolderContents();
    ::rmdir(gFolder.c_str());
}

std::set<std::string> folderContents()
{
    std::set<std::string> names;
    DIR* dir = ::opendir(gFolder.c_str());
    FUZZ_REQUIRE(dir != nullptr, gFolder);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

std::string describe(const std::set<std::string>& names)
{
    std::string text = "folder holds:";
    for (const std::string& name : names)
        text += " " + name;
    return text;
}

void writeFile(const std::string& name, const Bytes& bytes)
{
    const std::string path = gFolder + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_REQUIRE(fd >= 0, path);
    const bool written = bytes.empty() || ::write(fd, bytes.data(), bytes.size()) ==
                                              static_cast<ssize_t>(bytes.size());
    ::close(fd);
    FUZZ_REQUIRE(written, path);
}

struct FileState
{
    bool exists = false;
    mode_t mode = 0;
    Bytes bytes;
};

FileState readFile(const std::string& name)
{
    FileState state;
    const std::string path = gFolder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return state;
    struct stat st
    {
    };
    FUZZ_REQUIRE(::fstat(fd, &st) == 0 && S_ISREG(st.st_mode), path);
    state.exists = true;
    state.mode = st.st_mode & 07777;
    state.bytes.resize(static_cast<std::size_t>(st.st_size));
    const bool read = state.bytes.empty() || ::read(fd, state.bytes.data(), state.bytes.size()) ==
                                                 static_cast<ssize_t>(state.bytes.size());
    ::close(fd);
    FUZZ_REQUIRE(read, path);
    return state;
}

Status run(Direction direction, bool quietAndRemove, bool openSslFormat, const std::string& name,
           const std::string& destination)
{
    Request request;
    request.direction = direction;
    request.quietAndRemove = quietAndRemove;
    request.openSslFormat = openSslFormat;
    request.path = gFolder + "/" + name;
    request.destination = gFolder + "/" + destination;
    SecretBuffer password(std::strlen(fuzz::kPassword));
    FUZZ_REQUIRE(password.valid(), "locked memory");
    std::memcpy(password.data(), fuzz::kPassword, password.size());
    return runRequest(request, password);
}

struct InMemory
{
    Status status;
    Bytes plain;
};

bool isWhiteSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isTextCharacter(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=' || isWhiteSpace(c);
}

// The format and form by the rules for telling them apart, read from the
// format's description: the whole file in base64 (OpenSSL-compatible) when it
// begins "U2FsdGVkX1"; otherwise "Salted", then one of the two magics; the
// native text form when the ninth byte is white space; the OpenSSL-compatible
// text form when it is, and at least three in four bytes after the magic are
// base64 characters, '=' or white space.
Status detectByTheRules(const Bytes& file, DetectedFormat& detected)
{
    // age: "age-encryption.org/" at the start, or white space and then dashes.
    if (file.size() >= 19 && std::memcmp(file.data(), "age-encryption.org/", 19) == 0) {
        detected.format = Format::Age;
        detected.form = Form::Binary;
        return Status::success();
    }
    const auto armor = std::find_if_not(file.begin(), file.end(), isWhiteSpace);
    if (file.end() - armor >= 5 &&
        std::all_of(armor, armor + 5, [](std::uint8_t c) { return c == '-'; })) {
        detected.format = Format::Age;
        detected.form = Form::Armor;
        return Status::success();
    }
    if (file.size() >= 10 && std::memcmp(file.data(), "U2FsdGVkX1", 10) == 0) {
        detected.format = Format::OpenSsl;
        detected.form = Form::Base64File;
        return Status::success();
    }
    if (file.size() < 6 || std::memcmp(file.data(), "Salted", 6) != 0)
        return {UnrecognisedInput, "not encrypted"};
    if (file.size() >= kMagicSize && std::memcmp(file.data(), native::kMagic, kMagicSize) == 0)
        detected.format = Format::Native;
    else if (file.size() >= kMagicSize &&
             std::memcmp(file.data(), openssl::kMagic, kMagicSize) == 0)
        detected.format = Format::OpenSsl;
    else
        return {UnrecognisedInput, "unknown format"};
    const bool lineEnds = file.size() > kMagicSize && isWhiteSpace(file[kMagicSize]);
    bool text = lineEnds;
    if (lineEnds && detected.format == Format::OpenSsl) {
        const std::size_t after = file.size() - kMagicSize;
        const std::size_t textBytes = static_cast<std::size_t>(
            std::count_if(file.begin() + kMagicSize, file.end(), isTextCharacter));
        text = 4 * textBytes >= 3 * after;
    }
    detected.form = text ? Form::Text : Form::Binary;
    return Status::success();
}

// The same bytes through those rules and the decoders, without files.
InMemory decryptInMemory(const Bytes& file)
{
    InMemory result;
    DetectedFormat detected;
    result.status = detectByTheRules(file, detected);
    if (!result.status.ok())
        return result;
    static ChunkWorkers workers(2);
    if (detected.format == Format::Age) {
        MemorySource whole(file.data(), file.size());
        age::ArmorSource armor(whole, "in");
        ByteSource& in = detected.form == Form::Armor ? static_cast<ByteSource&>(armor) : whole;
        MemorySink out;
        result.status = decryptAge(in, out, fuzz::kPassword, workers, {}, "in");
        result.plain = out.bytes;
        return result;
    }
    // The base64 form decodes the magic with the rest; it must be "Salted__".
    const bool wholeBase64 = detected.form == Form::Base64File;
    const std::size_t skipped = wholeBase64 ? 0 : kMagicSize;
    MemorySource rest(file.data() + skipped, file.size() - skipped);
    Base64Source text(rest);
    ByteSource& in = detected.form == Form::Binary ? static_cast<ByteSource&>(rest) : text;
    if (wholeBase64) {
        std::uint8_t magic[kMagicSize] = {};
        std::size_t got = 0;
        result.status = in.read(magic, sizeof magic, got);
        if (!result.status.ok())
            return result;
        if (got < kMagicSize || std::memcmp(magic, "Salted__", kMagicSize) != 0) {
            result.status = {UnrecognisedInput, "unknown format"};
            return result;
        }
    }
    MemorySink out;
    result.status = detected.format == Format::OpenSsl
                        ? decryptOpenSsl(in, out, fuzz::kPassword, {})
                        : decryptNative(in, out, fuzz::kPassword, workers, {});
    result.plain = out.bytes;
    return result;
}

std::uint32_t hashOf(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

const Bytes kExisting = {'a', 'n', ' ', 'e', 'x', 'i', 's', 't',
                         'i', 'n', 'g', ' ', 'f', 'i', 'l', 'e'};

void decryptGivenFile(const Bytes& file, std::uint32_t choices)
{
    const bool quiet = choices & 1;
    const bool existing = choices & 2;
    fuzz::setNamedTemporaryOutput(choices & 4);
    writeFile("in.crypt", file);
    if (existing)
        writeFile("in", kExisting);

    const Status status = run(Direction::Decrypt, quiet, false, "in.crypt", "in");
    const InMemory expected = decryptInMemory(file);
    const std::set<std::string> names = folderContents();
    const std::string details =
        "status " + std::to_string(status.code()) + " (" + status.message() + "), in memory " +
        std::to_string(expected.status.code()) + " (" + expected.status.message() + "), " +
        describe(names) + (quiet ? ", -dr" : ", -d") + (existing ? ", over a file" : "");

    FUZZ_REQUIRE(status.code() == expected.status.code(), details);

    const FileState output = readFile("in");
    const FileState input = readFile("in.crypt");
    if (status.ok()) {
        FUZZ_REQUIRE(output.exists && output.bytes == expected.plain && output.mode == 0600,
                     details);
        FUZZ_REQUIRE(input.exists == !quiet, details);
        FUZZ_REQUIRE(names.size() == (quiet ? 1u : 2u), details);
    } else {
        FUZZ_REQUIRE(input.exists && input.bytes == file, details);
        FUZZ_REQUIRE(output.exists == existing && (!existing || output.bytes == kExisting),
                     details);
        FUZZ_REQUIRE(names.size() == (existing ? 2u : 1u), details);
    }
}

void encryptAndDecrypt(const Bytes& plain, std::uint32_t choices)
{
    const bool quietEncrypt = choices & 1;
    const bool existing = choices & 2;
    fuzz::setNamedTemporaryOutput(choices & 4);
    const bool openSsl = choices & 32;
    std::uint8_t salt[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    if (choices & 64)
        salt[0] = '\n';
    fuzz::setFuzzSalt(salt);
    const bool quietDecrypt = choices & 128;
    const std::string how = std::string(openSsl ? "--openssl-format " : "") +
                            (quietEncrypt ? "-er" : "-e") +
                            (quietDecrypt ? " then -dr" : " then -d") +
                            (choices & 64 ? ", salt begins with a line feed" : "");

    writeFile("plain", plain);
    if (existing)
        writeFile("plain.crypt", kExisting);
    const Status encrypted = run(Direction::Encrypt, quietEncrypt, openSsl, "plain", "plain.crypt");
    FUZZ_REQUIRE(encrypted.ok(), how + ": " + encrypted.message());
    const FileState file = readFile("plain.crypt");
    FUZZ_REQUIRE(file.exists && file.mode == 0600 && file.bytes.size() > kMagicSize, how);
    FUZZ_REQUIRE(
        std::memcmp(file.bytes.data(), openSsl ? openssl::kMagic : native::kMagic, kMagicSize) == 0,
        how);
    FUZZ_REQUIRE(quietEncrypt ? file.bytes[kMagicSize] == '\n'
                              : file.bytes[kMagicSize] == (openSsl ? salt[0] : native::kVersion),
                 how);
    FUZZ_REQUIRE(readFile("plain").exists == !quietEncrypt, how);

    const Status decrypted = run(Direction::Decrypt, quietDecrypt, false, "plain.crypt", "plain");
    FUZZ_REQUIRE(decrypted.ok(), how + ": " + decrypted.message());
    const FileState back = readFile("plain");
    FUZZ_REQUIRE(back.exists && back.bytes == plain && back.mode == 0600, how);
    FUZZ_REQUIRE(readFile("plain.crypt").exists == !quietDecrypt, how);
    FUZZ_REQUIRE(folderContents().size() == (quietDecrypt ? 1u : 2u), how);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gFolder = fuzz::prepareFileHarness("vornik-fuzz");
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes input(data, data + size);
    const std::uint32_t choices = hashOf(data, size);
    if ((choices >> 8) % 4 == 0)
        encryptAndDecrypt(input, choices);
    else
        decryptGivenFile(input, choices);
    removeFolderContents();
    return 0;
}
