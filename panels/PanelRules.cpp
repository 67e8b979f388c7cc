#include "panels/PanelRules.h"

#include "cipher/PipelineResult.h"

#include <QLabel>

namespace vornik::panels {

PanelOperation panelOperationForTitle(const QString& title)
{
    if (title == QStringLiteral("Encrypt"))
        return PanelOperation::Encrypt;
    if (title == QStringLiteral("Decrypt"))
        return PanelOperation::Decrypt;
    return PanelOperation::None;
}

std::optional<SheetTag> sourceTextRefusal(PanelOperation operation, const QString& sourceText)
{
    if (sourceText.isEmpty())
        return SheetTag::EmptySourceText;
    const bool encrypted = cipher::hasSaltedPrefix(sourceText);
    if (operation == PanelOperation::Encrypt && encrypted)
        return SheetTag::AlreadyEncrypted;
    if (operation == PanelOperation::Decrypt && !encrypted)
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
