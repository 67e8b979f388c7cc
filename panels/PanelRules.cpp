#include "panels/PanelRules.h"

#include "cipher/PipelineResult.h"

#include <QLabel>
#include <QPalette>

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
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText,
                     active ? QColor::fromRgbF(0, 0, 0) : QColor::fromRgbF(0.5, 0.5, 0.5));
    caption->setPalette(palette);
}

} // namespace vornik::panels
