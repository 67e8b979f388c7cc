/*
 * Keeps the chosen format solely as the checked state of one menu action, which reading, setting
 * and announcing it all go through.
 */
#include "app/EncryptionFormatChoice.h"

#include <QAction>
#include <QMenu>

namespace vornik::app {

// The menu owns the action, so this object must not be used after the menu is gone.
EncryptionFormatChoice::EncryptionFormatChoice(QMenu* menu, QAction* before, QObject* parent)
    : QObject(parent), m_action(new QAction(tr("Encrypt in the a&ge Format"), menu))
{
    m_action->setObjectName(QStringLiteral("ageFormatMenuItem"));
    m_action->setCheckable(true);
    m_action->setStatusTip(tr("Texts and files are encrypted in the age format, which age and the "
                              "programs that read it decrypt; decrypting reads either format"));
    // Both insertions go before the same action, so this order puts the separator below the item.
    menu->insertAction(before, m_action);
    menu->insertSeparator(before);
    // Runs for a user's click and for choose() alike.
    connect(m_action, &QAction::toggled, this, [this] { emit chosen(format()); });
}

cipher::EncryptionFormat EncryptionFormatChoice::format() const
{
    return m_action->isChecked() ? cipher::EncryptionFormat::Age : cipher::EncryptionFormat::Native;
}

void EncryptionFormatChoice::choose(cipher::EncryptionFormat format)
{
    m_action->setChecked(format == cipher::EncryptionFormat::Age);
}

} // namespace vornik::app
