#pragma once

#include "cipher/FileCipherJob.h"
#include "cipher/ToolRunWaiter.h"
#include "panels/FileProgressDialog.h"

#include <chrono>
#include <optional>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vornik::panels {

// Waits for a run of the cipher program on a file in a local event loop, the
// window painting throughout, under a busy cursor. A run that lasts longer
// than the delay gets a window-modal FileProgressDialog on the given window,
// fed by setProgress(), whose Cancel stops the tool (SIGTERM, then SIGKILL).
// Until then user input waits in the queue, as it would while the window is
// blocked, so nothing can start a second run.
class FileProgressWaiter : public QObject, public cipher::ToolRunWaiter
{
    Q_OBJECT

public:
    // Shorter runs show no dialog, so that the usual one does not flash.
    static constexpr std::chrono::milliseconds defaultDialogDelay{2000};

    explicit FileProgressWaiter(QWidget* dialogParent,
                                std::chrono::milliseconds dialogDelay = defaultDialogDelay);
    ~FileProgressWaiter() override;

    void waitFor(cipher::CipherToolRun& run, const QString& description) override;

public slots:
    void setProgress(qint64 done, qint64 total);

private:
    QPointer<QWidget> m_dialogParent;
    std::chrono::milliseconds m_dialogDelay;
    std::optional<cipher::FileProgress> m_latest;
    QPointer<FileProgressDialog> m_dialog;
};

} // namespace vornik::panels
