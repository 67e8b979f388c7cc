#pragma once

#include <QByteArray>
#include <QString>

class QMimeData;

namespace vornik::panels {

// A copy of plaintext, or of a password or a numerical sequence, as the
// window puts it on the clipboard: the text alone, with the hint that tells
// clipboard managers to keep it out of their history. The application knows
// its own secret copies from whatever else the clipboard holds by their type,
// so that it can clear them later.

// The MIME type and value that KDE's Klipper, CopyQ and GNOME's clipboard
// managers honour by not keeping the entry.
QString passwordManagerHintFormat();
QByteArray secretHint();

// A MIME type of the application's own that every secret copy carries too,
// so that a program that lists the clipboard's types (wl-paste --list-types)
// can tell that the copy is still the application's without reading it.
QString secretCopyMarkerFormat();

// A new secret copy of the text, for the clipboard to own.
QMimeData* makeSecretCopy(const QString& text);

// True when the data is a secret copy made in this process: data from any
// other program never is.
bool isSecretCopy(const QMimeData* data);

} // namespace vornik::panels
