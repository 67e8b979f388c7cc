/*
 * Builds the whole document in memory before the disk is touched, so a sequence that cannot be
 * encoded leaves the target alone. Both formats share one path for writing, logging and reporting,
 * and differ only in the builder that supplies the bytes.
 */
#include "sequence/SequenceFileWriter.h"

#include "sequence/AtomicFileWrite.h"
#include "sequence/SequenceDocuments.h"
#include "sequence/SequenceLog.h"

namespace vornik::sequence {

namespace {

SequenceWriteResult writeDocument(const QString& path, SequenceDocument document)
{
    // The failure is used unchecked because it is set whenever the bytes are not; only its path is
    // still to be filled in.
    if (!document.bytes) {
        document.failure->path = path;
        return {document.failure};
    }
    // A returned reason means the write failed; no value means success.
    if (const std::optional<QString> reason = writeFileAtomically(path, *document.bytes)) {
        qCWarning(lcSequence) << "Could not write" << path << ":" << *reason;
        SequenceFileFailure failure;
        failure.kind = SequenceFileFailure::Kind::WriteFailed;
        failure.path = path;
        failure.detail = *reason;
        return {failure};
    }
    // Only the path is logged, as the entries give away the password.
    qCInfo(lcSequence) << "Wrote" << path;
    return {};
}

} // namespace

SequenceWriteResult writeXmlSequenceFile(const QString& path, const QString& startingNumberText,
                                         const NumericalSequence& list)
{
    return writeDocument(path, xmlSequenceDocument(startingNumberText, list));
}

SequenceWriteResult writePlainTextSequenceFile(const QString& path,
                                               const QString& startingNumberText,
                                               const NumericalSequence& list)
{
    return writeDocument(path, plainTextSequenceDocument(startingNumberText, list));
}

} // namespace vornik::sequence
