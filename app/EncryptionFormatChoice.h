#pragma once

#include "cipher/EncryptionFormat.h"

#include <QObject>

class QAction;
class QMenu;

namespace vornik::app {

// The File menu's checkable item for the format texts and files are
// encrypted in:
// Vornik's own (unchecked, the default) or age's passphrase format, whose
// armor age and the programs that read it decrypt. Decrypting needs no
// choice. The settings keep it between starts.
class EncryptionFormatChoice : public QObject
{
    Q_OBJECT

public:
    // Puts the item, and a separator after it, before `before` in `menu`.
    EncryptionFormatChoice(QMenu* menu, QAction* before, QObject* parent = nullptr);

    cipher::EncryptionFormat format() const;
    // Sets the item as the user would, without a signal when nothing changes.
    void choose(cipher::EncryptionFormat format);
    QAction* action() const { return m_action; }

signals:
    void chosen(vornik::cipher::EncryptionFormat format);

private:
    QAction* m_action;
};

} // namespace vornik::app
