/*
 * Logs a sequence as its length, then one debug line per entry, under a category that starts at
 * information level.
 */
#include "sequence/SequenceLog.h"

namespace vornik::sequence {

Q_LOGGING_CATEGORY(lcSequence, "vornik.sequence", QtInfoMsg)

void logSequenceList(const NumericalSequence& list)
{
    qCInfo(lcSequence) << "Sequence list after reading a file; number of entries:" << list.size();
    for (qsizetype i = 0; i < list.size(); ++i)
        qCDebug(lcSequence).noquote()
            << QStringLiteral("  %1: %2 %3").arg(i + 1).arg(list.at(i).operation, list.at(i).value);
}

} // namespace vornik::sequence
