#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace vornik::sequence {

// Replaces the file at `path` with `bytes` in one step: the bytes go to a
// temporary file beside it, which is renamed over the old file only once
// every byte is on disk. A failure leaves any old file as it was and gives
// the system's reason. An existing file keeps its permissions (a link is
// followed to its target); a new file is readable by its owner alone, since
// a sequence file gives away a password.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace vornik::sequence
