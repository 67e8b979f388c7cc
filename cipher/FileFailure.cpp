#include "cipher/FileFailure.h"

namespace vornik::cipher {

FileFailure FileFailure::ofStatus(QByteArray source, QByteArray destination, int status,
                                  QString reason)
{
    CipherFailure kind = failureOfStatus(status);
    // A result line that says "failed" always means a failure, whatever status it gives.
    if (kind == CipherFailure::None)
        kind = CipherFailure::Other;
    return {std::move(source), std::move(destination), kind, std::move(reason)};
}

} // namespace vornik::cipher
