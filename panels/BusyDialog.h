#pragma once

#include <QProgressDialog>

namespace vornik::panels {

// The window-modal busy indicator shown while the cipher program runs longer
// than a moment: a progress bar without an end and a Cancel button. Pressing
// Cancel (or Escape, or closing the dialog) emits stopRequested() once; the
// dialog then stays up, saying that it is stopping, until its owner removes it
// once the program has exited.
class BusyDialog : public QProgressDialog
{
    Q_OBJECT

public:
    BusyDialog(const QString& labelText, QWidget* parent);

    // Escape: the same as Cancel; the dialog stays until the program is gone.
    void reject() override;

signals:
    void stopRequested();

protected:
    // The window's close button: the same as Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void onCanceled();

    bool m_stopping = false;
};

} // namespace vornik::panels
