/*
 * Sets up a harness's process and states independently what the native format requires, so that
 * results can be compared with it. A harness calls one of the two prepare functions before
 * anything else, because libsodium must be initialised first. The header functions work on the
 * bytes after the magic and take the version from the first of them. A failed check prints its
 * details and ends the process.
 */
#include "FuzzSupport.h"

#include "ExitCode.h"
#include "NativeFormat.h"
#include "NativeHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik::fuzz {

void prepareHarness()
{
    // sodium_init() returns 1 when the library is already set up, so only a negative result is a
    // failure.
    if (sodium_init() < 0)
        propertyViolated(__FILE__, __LINE__, "sodium_init() >= 0", "cannot set up libsodium");
}

std::string prepareFileHarness(const std::string& prefix)
{
    prepareHarness();
    ::unsetenv("SHRED");
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    const char* tmp = std::getenv("TMPDIR");
    struct stat st
    {
    };
    // An empty TMPDIR counts as unset.
    const std::string base = tmp != nullptr && *tmp != '\0' ? tmp
                             : ::stat("/dev/shm", &st) == 0 ? "/dev/shm"
                                                            : "/tmp";
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    // mkdtemp() replaces the six X's in place, so pattern then holds the folder's real path.
    FUZZ_REQUIRE(::mkdtemp(pattern.data()) != nullptr, pattern);
    return pattern;
}

void propertyViolated(const char* file, int line, const char* property, const std::string& details)
{
    std::fprintf(stderr, "\nproperty violated at %s:%d\n  %s\n  %s\n", file, line, property,
                 details.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string describeBytes(const Bytes& bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string text = std::to_string(bytes.size()) + " bytes";
    // At most 48 bytes are shown, as 96 digits; the bytes 0a ff give "2 bytes: 0aff".
    const std::size_t shown = bytes.size() < 48 ? bytes.size() : 48;
    if (shown > 0)
        text += ": ";
    for (std::size_t i = 0; i < shown; ++i) {
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
    }
    if (shown < bytes.size())
        text += "...";
    return text;
}

// The order of the tests decides the status. Ten bytes beginning with version 7 are
// AuthenticationFailed, since length comes first; 25 such bytes are UnrecognisedInput.
int nativeHeaderVerdict(const std::uint8_t* afterMagic, std::size_t size)
{
    using namespace vornik::crypt;
    // Version 1 has 25 bytes after the magic, version 2 another 32 (the file salt).
    if (size < native::kHeaderSizeV1 - kMagicSize)
        return AuthenticationFailed;
    if (afterMagic[0] != 1 && afterMagic[0] != 2)
        return UnrecognisedInput;
    if (afterMagic[0] == 2 && size < native::kHeaderSizeV2 - kMagicSize)
        return AuthenticationFailed;
    auto bigEndian32 = [](const std::uint8_t* p) {
        // Widening each byte first keeps the shift by 24 out of a signed int's sign bit.
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
               (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    };
    // Passes 1..10, memory 8 KiB..1 GiB.
    const std::uint32_t passes = bigEndian32(afterMagic + 1);
    const std::uint32_t memory = bigEndian32(afterMagic + 5);
    if (passes < 1 || passes > 10 || memory < 8 || memory > 1024 * 1024)
        return UnrecognisedInput;
    return Success;
}

std::size_t nativeHeaderRest(const std::uint8_t* afterMagic)
{
    using namespace vornik::crypt;
    return (afterMagic[0] == 2 ? native::kHeaderSizeV2 : native::kHeaderSizeV1) - kMagicSize;
}

// data must hold at least one byte, as the version is read before afterMagic, here a count, is
// compared.
bool refusedBeforeKeyDerivation(const std::uint8_t* data, std::size_t afterMagic)
{
    using namespace vornik::crypt;
    const std::size_t header = nativeHeaderRest(data);
    if (afterMagic < header)
        return false;
    const std::size_t payload = afterMagic - header;
    const std::size_t sealedChunk = native::kChunkSize + native::kTagSize;
    const std::size_t lastPiece = payload % sealedChunk;
    // A payload of whole sealed chunks leaves lastPiece 0 and is not refused here; one sealed
    // chunk plus kTagSize - 1 bytes is, if that lies within the first batch.
    return payload == 0 || (payload < native::kChunksPerBatch * sealedChunk && lastPiece != 0 &&
                            lastPiece < native::kTagSize);
}

bool isPrefix(const Bytes& prefix, const Bytes& whole)
{
    // The size test must come first, because std::equal() would otherwise read past the end of a
    // shorter whole.
    return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

} // namespace vornik::fuzz
