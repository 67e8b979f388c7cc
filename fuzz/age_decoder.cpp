// The age header and armor readers, and whole age runs. Properties:
// - header: a header that readHeader() accepts is canonical, i.e. written
//   again by formatHeader() it gives back exactly the bytes read (no second
//   spelling of one header), and what the MAC covers is those bytes up to
//   "---"; a refusal has status 3 or 4 and a message naming the header.
// - armor: an armor that ArmorSource decodes to its end is strict, i.e. the
//   armor ArmorSink writes for the decoded bytes is the input with the white
//   space around it left out and CRLF line ends made LF; a refusal names the
//   armor and has status 3 or 4.
// - runs: CRYPT -d or -dr of the input as a file NAME.age, the file key
//   sometimes given (so inputs reach the MAC and the payload): a refusal
//   leaves NAME.age and an existing NAME as they were and nothing else; a
//   success leaves exactly what decryptAge() gives in memory.

#include "AgeArmor.h"
#include "AgeFormat.h"
#include "AgeHeader.h"
#include "ChunkWorkers.h"
#include "FuzzSupport.h"
#include "MemoryStreams.h"
#include "Runner.h"
#include "SecretBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace vornik;
using namespace vornik::crypt;
using fuzz::Bytes;

namespace {

std::string gFolder;
const std::uint8_t kFileKey[16] = {'Y', 'E', 'L', 'L', 'O', 'W', ' ', 'S',
                                   'U', 'B', 'M', 'A', 'R', 'I', 'N', 'E'};

std::string text(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

void checkHeader(const Bytes& input)
{
    MemorySource in(input.data(), input.size());
    age::Header header;
    Bytes rest;
    const Status status = age::readHeader(in, "in", header, rest);
    if (!status.ok()) {
        FUZZ_REQUIRE(status.code() == AuthenticationFailed || status.code() == UnrecognisedInput,
                     status.message());
        FUZZ_REQUIRE(status.message().find("header") != std::string::npos, status.message());
        return;
    }
    // The reader reads ahead in blocks: what it kept beyond the header and
    // what it left unread are the rest.
    const std::size_t unread = static_cast<std::size_t>(in.remainingAtMost().value_or(0));
    const std::string read = text(input).substr(0, input.size() - unread - rest.size());
    const std::string written = age::formatHeader(header);
    FUZZ_REQUIRE(written == read, "read " + fuzz::describeBytes(Bytes(read.begin(), read.end())));
    FUZZ_REQUIRE(header.macInput == read.substr(0, read.rfind("\n---") + 4), header.macInput);
}

void checkArmor(const Bytes& input)
{
    MemorySource raw(input.data(), input.size());
    age::ArmorSource armor(raw, "in");
    MemorySink decoded;
    Bytes block(1 + input.size() % 997);
    Status status;
    for (;;) {
        std::size_t got = 0;
        status = armor.read(block.data(), block.size(), got);
        if (!status.ok())
            break;
        decoded.write(block.data(), got);
        if (got < block.size())
            break;
    }
    if (!status.ok()) {
        FUZZ_REQUIRE(status.code() == AuthenticationFailed || status.code() == UnrecognisedInput,
                     status.message());
        FUZZ_REQUIRE(status.message().find("armor") != std::string::npos, status.message());
        return;
    }
    std::string expected = text(input);
    const auto isSpace = [](char c) { return age::isArmorSpace(static_cast<std::uint8_t>(c)); };
    expected.erase(expected.begin(), std::find_if_not(expected.begin(), expected.end(), isSpace));
    expected.erase(std::find_if_not(expected.rbegin(), expected.rend(), isSpace).base(),
                   expected.end());
    for (std::size_t at = expected.find("\r\n"); at != std::string::npos;
         at = expected.find("\r\n", at))
        expected.erase(at, 1);
    expected += '\n';
    MemorySink rewritten;
    age::ArmorSink sink(rewritten);
    FUZZ_REQUIRE(sink.write(decoded.bytes.data(), decoded.bytes.size()).ok() && sink.finish().ok(),
                 "armor sink");
    FUZZ_REQUIRE(text(rewritten.bytes) == expected,
                 "decoded " + fuzz::describeBytes(decoded.bytes) + " rewritten " +
                     fuzz::describeBytes(rewritten.bytes));
}

std::string pathOf(const std::string& name)
{
    return gFolder + "/" + name;
}

void writeFile(const std::string& name, const Bytes& bytes)
{
    const int fd = ::open(pathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_REQUIRE(fd >= 0, name);
    const bool written = bytes.empty() || ::write(fd, bytes.data(), bytes.size()) ==
                                              static_cast<ssize_t>(bytes.size());
    ::close(fd);
    FUZZ_REQUIRE(written, name);
}

bool readFile(const std::string& name, Bytes& bytes)
{
    const int fd = ::open(pathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    std::uint8_t block[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, block, sizeof block)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    ::close(fd);
    return true;
}

std::vector<std::string> folderContents()
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(gFolder.c_str());
    FUZZ_REQUIRE(dir != nullptr, gFolder);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void clearFolder()
{
    for (const std::string& name : folderContents())
        ::unlink(pathOf(name).c_str());
}

void checkRun(const Bytes& input, std::uint8_t choices)
{
    const bool quiet = choices & 1;
    const bool existing = choices & 2;
    fuzz::setAgeFileKey(choices & 4 ? kFileKey : nullptr);
    const Bytes kept = {'k', 'e', 'p', 't'};
    writeFile("in.age", input);
    if (existing)
        writeFile("in", kept);

    Request request;
    request.direction = Direction::Decrypt;
    request.quietAndRemove = quiet;
    request.path = pathOf("in.age");
    request.destination = pathOf("in");
    SecretBuffer password(std::strlen(fuzz::kPassword));
    std::memcpy(password.data(), fuzz::kPassword, password.size());
    const Status status = runRequest(request, password);

    Bytes output;
    const bool hasOutput = readFile("in", output);
    Bytes stillInput;
    const bool hasInput = readFile("in.age", stillInput);
    const std::vector<std::string> names = folderContents();
    const std::string details = status.message() + (quiet ? ", -dr" : ", -d");
    if (!status.ok()) {
        FUZZ_REQUIRE(hasInput && stillInput == input, details);
        FUZZ_REQUIRE(hasOutput == existing && (!existing || output == kept), details);
        FUZZ_REQUIRE(names.size() == (existing ? 2u : 1u), details);
    } else {
        static ChunkWorkers workers(2);
        MemorySource whole(input.data(), input.size());
        age::ArmorSource armor(whole, "in");
        const bool armored = input.empty() || input[0] != 'a';
        MemorySink expected;
        const Status inMemory = decryptAge(armored ? static_cast<ByteSource&>(armor) : whole,
                                           expected, fuzz::kPassword, workers, {}, "in");
        FUZZ_REQUIRE(inMemory.ok() && hasOutput && output == expected.bytes, details);
        FUZZ_REQUIRE(hasInput == !quiet, details);
    }
    fuzz::setAgeFileKey(nullptr);
    clearFolder();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gFolder = fuzz::prepareFileHarness("vornik-fuzz-age");
    std::atexit([] {
        clearFolder();
        ::rmdir(gFolder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses what else to do with the rest; every input
    // also goes through both readers.
    fuzz::ControlBytes control(data, size);
    const std::uint8_t choices = control.byte();
    const Bytes input = control.rest();
    checkHeader(input);
    checkArmor(input);
    if (choices & 8)
        checkRun(input, choices);
    return 0;
}
