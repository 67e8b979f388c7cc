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
// than a short delay gets a window-modal FileProgressDialog on the window,
// fed by setProgress(), whose Cancel stops the tool (SIGTERM, then SIGKILL).
// Until then user input waits in the queue, as it would while the window is
// blocked, so nothing can start a second run.
class FileProgressWaiter : public QObject, public cipher::ToolRunWaiter
{
    Q_OBJECT

public:
    // A run on a file shows its dialog almost at once: with the key
    // derivation every real run lasts a second or more, and Cancel is to be
    // at hand from the start. Only a run that fails at once (a file that is
    // not encrypted) ends before it, and so does not flash a dialog.
    static constexpr std::chrono::milliseconds defaultDialogDelay{200};

    explicit FileProgressWaiter(QWidget* dialogParent,
                                std::chrono::milliseconds dialogDelay = defaultDialogDelay);
    ~FileProgressWaiter() override;

    void waitFor(cipher::CipherToolRun& run, const QString& description) override;

public slots:
    void setProgress(qint64 done, qint64 total);
    // A batch: the file now under way (see FileProgressDialog::setCurrentFile).
    void setCurrentFile(const QString& description, int place, int count);

private:
    QPointer<QWidget> m_dialogParent;
    std::chrono::milliseconds m_dialogDelay;
    std::optional<cipher::FileProgress> m_latest;
    struct CurrentFile
    {
        QString description;
        int place = 0;
        int count = 0;
    };
    std::optional<CurrentFile> m_currentFile;
    QPointer<FileProgressDialog> m_dialog;
};

} // namespace vornik::panels
