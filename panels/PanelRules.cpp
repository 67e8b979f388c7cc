#include "panels/PanelRules.h"

#include "cipher/PipelineResult.h"

#include <QComboBox>
#include <QCoreApplication>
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

QStringList panelOperationTitles()
{
    return {QStringLiteral("Encrypt"), QStringLiteral("Decrypt")};
}

void keepUntranslatedTitles(QComboBox* popUp, const char* context, const QStringList& titles)
{
    for (const QString& title : titles) {
        const QString shown = QCoreApplication::translate(context, title.toUtf8().constData());
        const int index = popUp->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            popUp->setItemData(index, title);
    }
}

QString untranslatedTitle(const QComboBox* popUp)
{
    const QVariant title = popUp->currentData();
    return title.isValid() ? title.toString() : popUp->currentText();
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
