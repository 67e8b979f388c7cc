#include "panels/BusyDialog.h"

#include <QCloseEvent>
#include <QPushButton>

namespace vornik::panels {

BusyDialog::BusyDialog(const QString& labelText, QWidget* parent) : QProgressDialog(parent)
{
    setObjectName(QStringLiteral("cipherBusyDialog"));
    setWindowTitle(tr("Vornik"));
    setLabelText(labelText);
    setCancelButtonText(tr("Cancel"));
    setRange(0, 0);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setWindowModality(Qt::WindowModal);
    // QProgressDialog hides itself on Cancel; this one stays until the
    // program has really gone, so the window stays blocked meanwhile.
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, &BusyDialog::onCanceled);
}

void BusyDialog::reject()
{
    onCanceled();
}

void BusyDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    onCanceled();
}

void BusyDialog::onCanceled()
{
    if (m_stopping)
        return;
    m_stopping = true;
    setLabelText(tr("Stopping the cipher program…"));
    if (auto* button = findChild<QPushButton*>())
        button->setEnabled(false);
    emit stopRequested();
}

} // namespace vornik::panels
