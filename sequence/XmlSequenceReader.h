#pragma once

#include "sequence/MathematicalOperation.h"
#include "sequence/SequenceFileFailure.h"

#include <cstdint>
#include <optional>
#include <QByteArray>
#include <QString>

namespace vornik::sequence {

// What an XML sequence file holds: the integer value of its starting-number
// text (0 when it has none) and its entries in item-number order.
struct LoadedSequence
{
    std::int32_t startingNumber = 0;
    NumericalSequence list;
};

struct SequenceReadResult
{
    std::optional<LoadedSequence> sequence;
    std::optional<SequenceFileFailure> failure; // set exactly when sequence is not
};

// Reads a whole XML sequence document and checks it before giving anything
// back. The root must be "Vornik"; "StartingNumber", when there, a text; the
// items inside "NumericalMathematicalSequence" are looked up by number,
// "Item00".."Item09", then "Item10", ..., as many as it has distinct child
// names, and each must hold an "Operation" and a "Value" text, which are
// taken unchanged. An empty or blank-only "StartingNumber" or "Value" is that
// text (the white space, or nothing), as a writer of texts it does not check
// leaves it. The metadata is not read. The failure's path is empty.
SequenceReadResult readXmlSequence(const QByteArray& bytes);

// Reads the file at `path` (at most maximumSequenceFileSize bytes) and then
// the document in it. Only a regular file is opened: a named pipe, a device
// or a folder is refused without waiting on it.
SequenceReadResult readXmlSequenceFile(const QString& path);

} // namespace vornik::sequence
