#pragma once

#include "sequence/MathematicalOperation.h"

#include <QLoggingCategory>

namespace vornik::sequence {

// The diagnostic log of the sequence files ("vornik.sequence"). Information
// and warnings are on; the entries of a sequence, which give away the
// password, go out only at debug level, which is off unless the user turns
// it on (QT_LOGGING_RULES="vornik.sequence.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcSequence)

// Logs a list as it stands after a sequence file was read: its length, and
// at debug level each entry's symbol and value.
void logSequenceList(const NumericalSequence& list);

} // namespace vornik::sequence
