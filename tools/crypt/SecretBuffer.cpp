#include "SecretBuffer.h"

#include <cstring>
#include <sodium.h>

namespace vornik::crypt {

SecretBuffer::SecretBuffer(std::size_t size) : size_(size), capacity_(size)
{
    // sodium_malloc refuses nothing for a zero size, but keep one byte so
    // data() is always a valid pointer.
    data_ = static_cast<std::uint8_t*>(sodium_malloc(size == 0 ? 1 : size));
    if (data_ == nullptr)
        size_ = capacity_ = 0;
}

SecretBuffer::~SecretBuffer()
{
    // sodium_free wipes the whole allocation before releasing it.
    if (data_ != nullptr)
        sodium_free(data_);
}

void SecretBuffer::setSize(std::size_t size)
{
    if (size <= capacity_)
        size_ = size;
}

WipedBytes::~WipedBytes()
{
    sodium_memzero(bytes_.data(), bytes_.size());
}

} // namespace vornik::crypt
