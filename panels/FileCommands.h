#pragma once

#include "cipher/BatchPlan.h"
#include "cipher/BatchReport.h"
#include "cipher/CipherFailure.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/FileRun.h"
#include "cipher/ToolPaths.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QByteArrayList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QWidget;

namespace vornik::panels {

class DesktopNotifier;
class FileChooser;
class FileDropTarget;
class MessageSheets;
class RunGuard;

// The File menu's two commands, which encrypt a whole file to a sibling
// NAME.crypt and decrypt NAME.crypt back to NAME with the password typed in
// the password panel, whichever method is active. Each command checks the
// password, asks for the file, tests its name, asks before an existing
// result is replaced, runs CRYPT under a progress dialog, and reports by
// replacing both text views with one line each: the success lines, or a
// line that names the file not written and says why. A file dropped on the
// window takes the same road without the open panel.
//
// Several files, or a folder (its files taken recursively), go through
// CRYPT in one run as a batch, which derives the key once: one question
// first if results exist already, one progress dialog, and afterwards the
// views say how many were done and list each failure with its reason, the
// status bar in one line. A long batch that ends while the window is not
// active is announced on the desktop.
class FileCommands : public QObject
{
    Q_OBJECT

public:
    // The parts of the main window the commands work with.
    struct Wiring
    {
        QWidget* window = nullptr; // dialogs are window-modal on it; drops land on it
        QLineEdit* passwordField = nullptr;
        QPlainTextEdit* sourceTextView = nullptr;
        QPlainTextEdit* destinationTextView = nullptr;
        MessageSheets* sheets = nullptr;
        RunGuard* guard = nullptr;       // one run at a time, whatever starts it
        QStatusBar* statusBar = nullptr; // a batch says there how it ended
    };

    // What the user said to results of a batch that exist already.
    enum class ExistingResults
    {
        Skip,    // leave those files out
        Replace, // replace them all
        Cancel,  // run nothing
    };

    // A batch that lasts longer than this and ends while the window is not
    // active is announced on the desktop.
    static constexpr std::chrono::seconds defaultNotificationThreshold{10};

    FileCommands(cipher::ToolPaths tools, const Wiring& wiring, QObject* parent = nullptr);
    ~FileCommands() override;

    // The open panel by default; tests choose files through their own.
    void setFileChooser(std::unique_ptr<FileChooser> chooser);
    // How long a run goes before its progress dialog shows.
    void setProgressDialogDelay(std::chrono::milliseconds delay) { m_dialogDelay = delay; }
    // The format files are encrypted in (native unless set); decrypting
    // reads either.
    void setEncryptionFormat(cipher::EncryptionFormat format) { m_format = format; }
    cipher::EncryptionFormat encryptionFormat() const { return m_format; }
    // The replace question while it is open, else null.
    QMessageBox* replaceQuestion() const { return m_question.data(); }
    // The question about a batch's existing results while it is open, else null.
    QMessageBox* existingResultsQuestion() const { return m_existingQuestion.data(); }
    // The question before a batch of many files is encrypted in the age
    // format, while it is shown.
    QMessageBox* ageCostQuestion() const { return m_ageCostQuestion.data(); }
    // The desktop's notifications by default; tests look through their own.
    void setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier);
    void setNotificationThreshold(std::chrono::milliseconds threshold)
    {
        m_notificationThreshold = threshold;
    }
    // True from the moment a command gets past the password until its end.
    bool isBusy() const { return m_busy; }
    // Files dropped on the window come through here.
    FileDropTarget* dropTarget() const { return m_dropTarget; }

public slots:
    void encryptFileMenuItemClicked();
    void decryptFileMenuItemClicked();
    void encryptFolderMenuItemClicked();
    void decryptFolderMenuItemClicked();
    // The command for a file named elsewhere (dropped on the window, or
    // offered by the strip), in the direction its name asks for.
    void openFile(const cipher::FileRun& file);
    // The same for files and folders named elsewhere: one file as
    // openFile(), anything more as a batch (BatchPlan::byNames says which way).
    void openFiles(const QStringList& paths);
    // The same for paths as the file system holds them (a drop's).
    void openNativePaths(const QByteArrayList& paths);

signals:
    // A command has come to its end, whatever it did (nothing, a sheet, a run).
    void commandEnded();

private:
    void chooseFiles(cipher::CipherDirection direction);
    void chooseFolder(cipher::CipherDirection direction);
    void filesChosen(cipher::CipherDirection direction, const QStringList& paths);
    void runBatch(const cipher::BatchPlan& plan);
    // The age format has no key shared by a batch: each file's costs about
    // half a second. Asked before more than a few files are encrypted so.
    void askAboutAgeCost(qsizetype files, std::function<void(bool goOn)> answer);
    void runBatchOfKnownCost(const cipher::BatchPlan& plan);
    void askAboutExistingResults(qsizetype count, qsizetype planned,
                                 std::function<void(ExistingResults answer)> answer);
    void runPlan(const cipher::BatchPlan& plan);
    void show(const cipher::BatchReport& report);
    void announce(const cipher::BatchReport& report);
    // Whether the user is at the window (or one of its dialogs) now.
    bool windowIsLookedAt() const;
    void encryptFilePanelDidEnd(const std::optional<QString>& path);
    void decryptFilePanelDidEnd(const std::optional<QString>& path);
    // The file the panel shows, found by its bytes, then taken.
    void takeChosen(cipher::CipherDirection direction, const std::optional<QString>& path);
    // The cheap checks, in this order: the file is there, its name asks for
    // the command, it is a regular file that can be read. Only then the
    // question about an existing result, then the run.
    void take(const cipher::FileRun& file);
    void runUnlessItWouldReplace(const cipher::FileRun& file);
    void askToReplace(const QString& destination, std::function<void(bool replace)> answer);
    void run(const cipher::FileRun& file);
    void show(const cipher::FileStatusLines& lines);
    // A run that wrote nothing: the lines name the file not written and why,
    // the status bar says so, and (unless the user cancelled) the failure
    // sheet, which a screen reader announces, says it too.
    void reportFailure(const cipher::FileRun& file, cipher::CipherFailure failure,
                       const QString& detail);
    // The status bar's line: what the command did, or why not.
    void say(const QString& line);
    // Starts a command unless a run lives (this command's or another's) or
    // the password field is empty (which presents its sheet, and the status
    // bar says what was not done); says whether it started.
    bool begin(std::optional<cipher::CipherDirection> direction = std::nullopt);
    bool passwordIsEmpty();
    void end();

    cipher::ToolPaths m_tools;
    Wiring m_wiring;
    QPointer<QLineEdit> m_passwordField;
    QPointer<QPlainTextEdit> m_sourceTextView;
    QPointer<QPlainTextEdit> m_destinationTextView;
    std::unique_ptr<FileChooser> m_chooser;
    FileDropTarget* m_dropTarget = nullptr; // owned by the window
    QPointer<QMessageBox> m_question;
    QPointer<QMessageBox> m_existingQuestion;
    QPointer<QMessageBox> m_ageCostQuestion;
    QPointer<QStatusBar> m_statusBar;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::chrono::milliseconds m_dialogDelay;
    cipher::EncryptionFormat m_format = cipher::EncryptionFormat::Native;
    std::chrono::milliseconds m_notificationThreshold = defaultNotificationThreshold;
    bool m_busy = false;
};

} // namespace vornik::panels
