#include "SecretBuffer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sodium.h>

namespace vornik::crypt {

namespace {

// Locking can fail (RLIMIT_MEMLOCK); the run goes on, and says so once.
void warnOnceOfUnlockedMemory(int error)
{
    static std::atomic<bool> warned{false};
    if (warned.exchange(true))
        return;
    std::fprintf(stderr,
                 "CRYPT: warning: cannot lock memory (%s); the password and keys may reach "
                 "swap space\n",
                 std::strerror(error));
}

} // namespace

SecretBuffer::SecretBuffer(std::size_t size) : size_(size), capacity_(size)
{
    // sodium_malloc refuses nothing for a zero size, but keep one byte so
    // data() is always a valid pointer.
    data_ = static_cast<std::uint8_t*>(sodium_malloc(size == 0 ? 1 : size));
    if (data_ == nullptr) {
        size_ = capacity_ = 0;
        return;
    }
    // sodium_malloc tries to lock the memory but does not tell whether it
    // could; locking again tells, and costs nothing when it is locked already.
    if (sodium_mlock(data_, size == 0 ? 1 : size) != 0)
        warnOnceOfUnlockedMemory(errno);
}

SecretBuffer::~SecretBuffer()
{
    if (data_ == nullptr)
        return;
    // sodium_free wipes the allocation too; the buffer does not leave its
    // one duty to a library's internals.
    sodium_memzero(data_, capacity_ == 0 ? 1 : capacity_);
    sodium_free(data_);
}

void SecretBuffer::setSize(std::size_t size)
{
    if (size > capacity_)
        return;
    // The bytes given up (the quotes and tail of a password, the rest of a
    // buffer read into) hold nothing any more.
    if (size < size_)
        sodium_memzero(data_ + size, size_ - size);
    size_ = size;
}

void WipedBytes::resize(std::size_t size)
{
    std::vector<std::uint8_t> resized(size);
    const std::size_t kept = std::min(size, bytes_.size());
    if (kept > 0)
        std::memcpy(resized.data(), bytes_.data(), kept);
    if (!bytes_.empty())
        sodium_memzero(bytes_.data(), bytes_.size());
    bytes_.swap(resized);
}

std::uint8_t* placeForCopy(WipedBytes& storage, std::size_t size, std::uint64_t fileOffset)
{
    if (storage.size() < size + kCopyAlignment)
        storage.resize(size + kCopyAlignment);
    const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    const std::size_t wanted = static_cast<std::size_t>(fileOffset % kCopyAlignment);
    const std::size_t shift = (wanted + kCopyAlignment - address % kCopyAlignment) % kCopyAlignment;
    return storage.data() + shift;
}

WipedBytes::~WipedBytes()
{
    if (!bytes_.empty())
        sodium_memzero(bytes_.data(), bytes_.size());
}

} // namespace vornik::crypt
