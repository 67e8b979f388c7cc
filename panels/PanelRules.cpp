#include "panels/PanelRules.h"

#include "cipher/EncryptedText.h"

#include <QComboBox>
#include <QLabel>

namespace vornik::panels {

void setOperationChoices(QComboBox* popUp)
{
    Q_ASSERT(popUp->count() == 2);
    popUp->setItemData(0, int(PanelOperation::Encrypt));
    popUp->setItemData(1, int(PanelOperation::Decrypt));
}

PanelOperation operationOf(const QComboBox* popUp)
{
    bool isNumber = false;
    const int value = popUp->currentData().toInt(&isNumber);
    if (!isNumber)
        return PanelOperation::None;
    switch (static_cast<PanelOperation>(value)) {
    case PanelOperation::Encrypt:
        return PanelOperation::Encrypt;
    case PanelOperation::Decrypt:
        return PanelOperation::Decrypt;
    case PanelOperation::None:
        break;
    }
    return PanelOperation::None;
}

void selectOperation(QComboBox* popUp, PanelOperation operation)
{
    if (operation == PanelOperation::None)
        return;
    const int index = popUp->findData(int(operation));
    if (index >= 0)
        popUp->setCurrentIndex(index);
}

std::optional<SheetTag> sourceTextRefusal(PanelOperation operation, const QString& sourceText)
{
    if (sourceText.isEmpty())
        return SheetTag::EmptySourceText;
    if (operation == PanelOperation::Encrypt && cipher::isEncryptedText(sourceText))
        return SheetTag::AlreadyEncrypted;
    // A text that begins as an encrypted text goes to CRYPT, which names
    // what is wrong with it further on (a stray character, say).
    if (operation == PanelOperation::Decrypt && !cipher::announcedEncryptedTextForm(sourceText))
        return SheetTag::NotEncrypted;
    return std::nullopt;
}

void setCaptionActive(QLabel* caption, bool active)
{
    // A disabled label is drawn in the palette's disabled text colour, and
    // follows the theme when it changes; no colour of our own is painted.
    caption->setEnabled(active);
}

} // namespace vornik::panels
