#include "panels/BusyDialogWaiter.h"

#include "cipher/CipherToolRun.h"
#include "panels/BusyDialog.h"

#include <QPointer>

namespace vornik::panels {

void BusyDialogWaiter::waitFor(cipher::CipherToolRun& run, const QString& description)
{
    if (!m_dialogParent) {
        cipher::UninterruptibleWaiter().waitFor(run, description);
        return;
    }
    if (run.waitForExit(QEventLoop::AllEvents, m_delay))
        return;

    // The window may go while the loop runs; the dialog goes with it then.
    QPointer<BusyDialog> dialog = new BusyDialog(description, m_dialogParent);
    QObject::connect(dialog, &BusyDialog::stopRequested, &run, &cipher::CipherToolRun::cancel);
    dialog->open();
    run.waitForExit();
    delete dialog.data();
}

} // namespace vornik::panels
