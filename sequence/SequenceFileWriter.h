#pragma once

#include "sequence/MathematicalOperation.h"
#include "sequence/SequenceFileFailure.h"

#include <optional>
#include <QString>

namespace vornik::sequence {

struct SequenceWriteResult
{
    std::optional<SequenceFileFailure> failure; // none: the whole file is written

    bool succeeded() const { return !failure.has_value(); }
};

// Writes the XML or the plain-text sequence file at `path` in one step
// (see xmlSequenceDocument, plainTextSequenceDocument, writeFileAtomically).
// On failure nothing at `path` has changed.
SequenceWriteResult writeXmlSequenceFile(const QString& path, const QString& startingNumberText,
                                         const NumericalSequence& list);
SequenceWriteResult writePlainTextSequenceFile(const QString& path,
                                               const QString& startingNumberText,
                                               const NumericalSequence& list);

} // namespace vornik::sequence
