#include "panels/PanelRules.h"

#include "cipher/TextPipeline.h"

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

std::optional<app::SheetTag> sourceTextRefusal(PanelOperation operation, const QString& sourceText)
{
    if (sourceText.isEmpty())
        return app::SheetTag::EmptySourceText;
    const bool encrypted = cipher::hasSaltedPrefix(sourceText);
    if (operation == PanelOperation::Encrypt && encrypted)
        return app::SheetTag::AlreadyEncrypted;
    if (operation == PanelOperation::Decrypt && !encrypted)
        return app::SheetTag::NotEncrypted;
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
