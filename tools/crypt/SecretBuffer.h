#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vornik::crypt {

// A fixed-size buffer in locked memory (sodium_malloc: guarded, never swapped
// out, left out of core dumps) that is wiped when it goes away. Holds the
// password and derived keys. When memory cannot be locked, the buffer works
// unlocked and the first such buffer says so on standard error.
class SecretBuffer
{
public:
    explicit SecretBuffer(std::size_t size);
    ~SecretBuffer();
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;

    // False when locked memory could not be had.
    bool valid() const { return data_ != nullptr; }
    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Shortens the visible length (e.g. after removing quotes) without moving
    // data; the bytes past the new length are wiped.
    void setSize(std::size_t size);
    std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A heap buffer for plaintext that is wiped before it is released.
class WipedBytes
{
public:
    explicit WipedBytes(std::size_t size) : bytes_(size) {}
    ~WipedBytes();
    WipedBytes(WipedBytes&&) = default; // leaves the moved-from one empty
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    // Keeps the first min(size(), size) bytes; the old storage is wiped.
    void resize(std::size_t size);
    void swap(WipedBytes& other) noexcept { bytes_.swap(other.bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// The kernel copies between its page cache and a buffer two to three times
// faster when the buffer lies at the same offset within a cache line as the
// file offset it is read from or written to (a 16-byte shift makes a read from
// tmpfs 2.5 times slower). placeForCopy() makes `storage` hold at least
// `size` bytes from the pointer it returns, which lies at `fileOffset` modulo
// kCopyAlignment. Anything the storage held is lost.
constexpr std::size_t kCopyAlignment = 64;
std::uint8_t* placeForCopy(WipedBytes& storage, std::size_t size, std::uint64_t fileOffset);

} // namespace vornik::crypt
