#include "app/SourceTextOperation.h"

#include "cipher/EncryptedText.h"
#include "panels/MethodPanel.h"

#include <QStatusBar>

namespace vornik::app {

SourceTextOperation::SourceTextOperation(QList<panels::MethodPanel*> panels, QStatusBar* statusBar,
                                         QObject* parent)
    : QObject(parent), m_panels(std::move(panels)), m_statusBar(statusBar)
{
    Q_ASSERT(m_statusBar && !m_panels.isEmpty());
}

panels::PanelOperation SourceTextOperation::calledFor(QStringView text)
{
    // The one check of what is encrypted. It reads the whole text only when
    // the text begins as an encrypted text does; any other is told apart by
    // how it begins.
    return cipher::isEncryptedText(text) ? panels::PanelOperation::Decrypt
                                         : panels::PanelOperation::Encrypt;
}

QString SourceTextOperation::chosenLine(panels::PanelOperation operation)
{
    return operation == panels::PanelOperation::Decrypt
               ? tr("The source is an encrypted text: Decrypt chosen")
               : tr("The source is a plain text: Encrypt chosen");
}

QString SourceTextOperation::choose(QStringView text)
{
    const panels::PanelOperation operation = calledFor(text);
    for (panels::MethodPanel* panel : std::as_const(m_panels))
        panel->chooseOperation(operation);
    return chosenLine(operation);
}

void SourceTextOperation::follow(const QString& text)
{
    m_statusBar->showMessage(choose(text));
}

} // namespace vornik::app
