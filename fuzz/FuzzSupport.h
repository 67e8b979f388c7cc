#pragma once

// Shared by the fuzzing harnesses: property checks, a reader of the control
// bytes a harness takes from its input, and the knobs of the harnesses' own
// build profile (FuzzBuildProfile.cpp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vornik::fuzz {

using Bytes = std::vector<std::uint8_t>;

// What every harness does first: sets up libsodium.
void prepareHarness();

// For a harness that runs the tool's file code: no SHRED (the input of an r
// form is unlinked), standard output to /dev/null (the progress lines go
// nowhere), and a new folder of its own for the files, in TMPDIR, else
// /dev/shm, else /tmp, named PREFIX-XXXXXX. Returns the folder's path.
std::string prepareFileHarness(const std::string& prefix);

// Prints the property, where it is checked and the details, then aborts, so
// libFuzzer keeps the input as a reproducer and a replay fails.
[[noreturn]] void propertyViolated(const char* file, int line, const char* property,
                                   const std::string& details);

// Reads small numbers from the start of the input, then hands over the rest.
// Past the end every number is 0, so any input is a valid one.
class ControlBytes
{
public:
    ControlBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    std::uint32_t u32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return value;
    }
    // A number in [0, count); count > 0.
    std::size_t below(std::size_t count) { return u32() % count; }
    Bytes rest() const { return offset_ < size_ ? Bytes(data_ + offset_, data_ + size_) : Bytes(); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

std::string describeBytes(const Bytes& bytes);

// The harnesses' build profile: new files get this salt (the OpenSSL-compatible
// format takes its first 8 bytes), and the output of a run is a named temporary
// file instead of an unnamed one when asked.
void setFuzzSalt(const std::uint8_t (&salt)[16]);
void setNamedTemporaryOutput(bool named);
// Every age file read takes this 16-byte file key in place of the one its
// stanza unwraps (nullptr: none), so that inputs reach the MAC and payload.
void setAgeFileKey(const std::uint8_t* key);
// How often the native key derivation has run in this process.
std::uint64_t nativeKeyDerivations();

// The exit status that a native header alone dictates, given the bytes after
// the magic: a header cut short is damage, an unknown version or a cost out of
// bounds is unrecognised input. Success when the header is sound.
int nativeHeaderVerdict(const std::uint8_t* afterMagic, std::size_t size);

// True when a native stream with this many bytes after the magic must be
// refused before its key is derived: a sound header followed by no chunk, or
// by a last piece shorter than a tag, within the first batch of chunks (only
// there is the end known before the key is needed).
// `data` is the stream after the magic, whose version byte gives the header's
// length.
bool refusedBeforeKeyDerivation(const std::uint8_t* data, std::size_t afterMagic);

// Bytes of a sound native header after the magic: 25 in version 1, 57 in 2.
std::size_t nativeHeaderRest(const std::uint8_t* afterMagic);

// True when `prefix` is where `whole` begins.
bool isPrefix(const Bytes& prefix, const Bytes& whole);

// The password every harness uses.
inline constexpr char kPassword[] = "correct horse";

} // namespace vornik::fuzz

#define FUZZ_REQUIRE(condition, details)                                                           \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::vornik::fuzz::propertyViolated(__FILE__, __LINE__, #condition, (details));           \
    } while (false)
