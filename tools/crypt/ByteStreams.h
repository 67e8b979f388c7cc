#pragma once

#include "Status.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vornik::crypt {

// Where encrypted or plain bytes come from. read() fills the buffer whole
// unless the end of the data comes first; `got` says how much arrived.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual Status read(std::uint8_t* buffer, std::size_t size, std::size_t& got) = 0;
    // At most how many bytes are still to come, when that is known: readers
    // size their buffers by it. Only a hint; read() tells where the end is.
    virtual std::optional<std::uint64_t> remainingAtMost() const { return std::nullopt; }
    // Where in the underlying file the next byte comes from, for placing
    // buffers (see placeForCopy()); 0 when there is no such file.
    virtual std::uint64_t fileOffset() const { return 0; }
};

// Where they go. finish() writes out anything held back.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual Status write(const std::uint8_t* data, std::size_t size) = 0;
    virtual Status finish() = 0;
    // Where in the underlying file the next byte goes, for placing buffers
    // (see placeForCopy()); 0 when there is no such file.
    virtual std::uint64_t fileOffset() const { return 0; }
};

} // namespace vornik::crypt
