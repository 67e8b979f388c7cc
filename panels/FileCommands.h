#pragma once

#include "cipher/EncryptionFormat.h"
#include "cipher/FileCommandFlow.h"
#include "cipher/ToolPaths.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QStatusBar;
class QWidget;

namespace vornik::panels {

class DesktopNotifier;
class FileChooser;
class FileDropTarget;
class FileProgressDialog;
class FinishedRunNotice;
class MessageSheets;
class OriginalsTrashOffer;
class PasswordConfirmation;
class RunSession;

// The File menu's commands on files and folders, and the files dropped on
// the window or offered by its strip, with the password typed in the
// password panel, whichever method is active. Each command checks the
// password, asks for the files, and hands them to the flow that decides
// (cipher::FileCommandFlow): this class gives it the window's questions
// (MessageSheets), its text views, status bar and failure sheet, and shows
// the run through the window's run session with a progress dialog that
// comes after a short delay and offers Cancel. Files encrypted with a
// hidden password have it typed once more first (PasswordConfirmation); a
// verified encryption offers to move the originals to the Trash
// (OriginalsTrashOffer). A long run that ends while the window is not looked
// at is announced on the desktop.
class FileCommands : public QObject, private cipher::FileCommandFlow::Host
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
        RunSession* session = nullptr;   // one run at a time, whatever starts it
        QStatusBar* statusBar = nullptr; // says how a command ended
        // Files go with the password field's text: a command that starts
        // while another method is chosen chooses the password method first,
        // so that the field in use is the one open to typing. Says whether
        // it had to switch.
        std::function<bool()> choosePasswordMethod;
    };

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
    QMessageBox* replaceQuestion() const;
    // The question about a batch's existing results while it is open, else null.
    QMessageBox* existingResultsQuestion() const;
    QMessageBox* ageCostQuestion() const;
    // The request to type the password again while it is open, else null.
    PasswordConfirmation* passwordConfirmation() const;
    // The offer to move the originals of a verified encryption to the Trash.
    OriginalsTrashOffer* trashOffer() const { return m_trashOffer; }
    // The desktop's notifications by default; tests look through their own.
    void setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier);
    void setNotificationThreshold(std::chrono::milliseconds threshold);
    // Files dropped on the window come through here.
    FileDropTarget* dropTarget() const { return m_dropTarget; }

public slots:
    void encryptFileMenuItemClicked();
    void decryptFileMenuItemClicked();
    void encryptFolderMenuItemClicked();
    void decryptFolderMenuItemClicked();
    // Files and folders named elsewhere (dropped on the window, offered by
    // the strip), as the file system's bytes, in the direction given (vornik
    // --encrypt or --decrypt) or, without one, the direction their names ask
    // for.
    void openPaths(const QByteArrayList& paths,
                   std::optional<cipher::CipherDirection> direction = std::nullopt);

signals:
    // A command has come to its end, whatever it did (nothing, a sheet, a run).
    void commandEnded();

private:
    void chooseFiles(cipher::CipherDirection direction);
    void chooseFolder(cipher::CipherDirection direction);
    void filesChosen(cipher::CipherDirection direction, const QStringList& paths);
    void run(const cipher::FileRequest& request);
    // The run session's Cancel (the progress dialog's, or the window's as it
    // closes): stops the planning or the run, or answers an open question
    // with its safe answer.
    void cancel();
    // Starts a command unless a run lives (this command's or another's) or
    // the password field is empty (which presents its sheet, and the status
    // bar says what was not done); says whether it started. Before anything
    // is asked, the password method is chosen, and the status bar says so
    // when that changed the window.
    bool begin(std::optional<cipher::CipherDirection> direction);
    void end();

    // cipher::FileCommandFlow::Host
    // Asked while the password field hides its text; a shown password the
    // user has seen.
    void
    confirmPassword(std::function<void(cipher::FileCommandFlow::Confirmation)> answer) override;
    void askToReplace(const QByteArray& destination,
                      std::function<void(bool replace)> answer) override;
    void askAboutExistingResults(const QByteArrayList& existing, qsizetype planned,
                                 std::function<void(cipher::ExistingResults)> answer) override;
    void askAboutAgeCost(qsizetype files, std::function<void(bool goOn)> answer) override;
    void planningStarts(const QString& description) override;
    void runStarts(const QString& description) override;
    // The run's progress dialog, shown by the session after the delay; the
    // one there already if it is.
    void showProgressDialog(const QString& description);
    // A question comes: the dialog goes, so as not to stand over it.
    void removeProgressDialog();
    void show(const cipher::FileStatusLines& lines) override;
    void say(const QString& statusLine) override;
    void presentFailure(cipher::CipherDirection direction, const QString& text) override;

    void runFinished(const cipher::BatchReport& report, std::chrono::milliseconds elapsed);

    Wiring m_wiring;
    QPointer<QLineEdit> m_passwordField;
    QPointer<QPlainTextEdit> m_sourceTextView;
    QPointer<QPlainTextEdit> m_destinationTextView;
    QPointer<QStatusBar> m_statusBar;
    std::unique_ptr<FileChooser> m_chooser;
    std::unique_ptr<FinishedRunNotice> m_notice;
    FileDropTarget* m_dropTarget = nullptr;        // owned by the window
    QPointer<PasswordConfirmation> m_confirmation; // deletes itself once closed
    OriginalsTrashOffer* m_trashOffer = nullptr;
    cipher::FileCommandFlow* m_flow = nullptr;
    QPointer<FileProgressDialog> m_dialog; // owned by the run session
    std::chrono::milliseconds m_dialogDelay;
    cipher::EncryptionFormat m_format = cipher::EncryptionFormat::Native;
};

} // namespace vornik::panels
