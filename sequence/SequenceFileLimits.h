#pragma once

#include <QtGlobal>

namespace vornik::sequence {

// A sequence file of a thousand entries takes about 70 KiB; anything larger
// than this is refused unread.
inline constexpr qint64 maximumSequenceFileSize = 1024 * 1024;

// A sequence file nests its elements four deep; a document nested deeper
// than this is refused while it is parsed.
inline constexpr int maximumElementDepth = 32;

} // namespace vornik::sequence
