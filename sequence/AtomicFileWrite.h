#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace vornik::sequence {

// Replaces the file at `path` with `bytes` in one step: the bytes go to a
// temporary file beside it, which is renamed over the old file only once
// every byte is on disk. A failure leaves any old file as it was and gives
// the system's reason. The file ends readable and writable by its owner
// alone (mode 0600), new or replacing another, since a sequence file gives
// away a password; a link is followed to its target.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace vornik::sequence
