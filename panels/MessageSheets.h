#pragma once

#include "cipher/ExistingResults.h"

#include <functional>
#include <map>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QDialog;
class QMessageBox;
class QWidget;

namespace vornik::panels {

// The tags carried by the sheets' buttons; sheetDidEnd picks the sheet by it.
enum class SheetTag : int
{
    EmptyPassword = 10,
    EmptyNumericalSequence = 20,
    EmptySourceText = 30,
    AlreadyEncrypted = 40,
    NotEncrypted = 50,
    Failure = 60, // a run gave no result; the text names the reason
};

// What failed, which the failure sheet's headline says: each kind of
// failure has a headline of its own.
enum class FailedAction
{
    EncryptText,
    DecryptText,
    EncryptFile,
    DecryptFile,
    DerivePassword, // the numerical sequence has no 32-bit result
    ReadSequenceFile,
    WriteSequenceFile,
    Print,
    OpenTextFile,
    SaveResult,
};

// The message sheets of the main window: one instance of each, built from
// its interface file when it is first presented or asked for (building all
// of them at start would cost the window's start more than its own
// controls), presented window-modal on the main window
// without blocking (open(), never exec()). Each has one button, whose "tag"
// property names the sheet; Escape and the window's close button press it.
// A sheet shows the style's information or warning icon, keeps the size its
// contents need, and is announced as an alert whose description is its text.
class MessageSheets : public QObject
{
    Q_OBJECT

public:
    explicit MessageSheets(QWidget* mainWindow);
    ~MessageSheets() override;

    // The question when the window is closed, or the application quit,
    // while a run lives: "Cancel the Run and Quit" or "Keep Running", the
    // latter the default and Escape's answer. The answer comes once the
    // question has closed, from the event loop; true to cancel and quit.
    void askToCancelTheRun(std::function<void(bool cancelAndQuit)> answer);
    // That question while it is open, else null.
    QMessageBox* cancelRunQuestion() const;

    void present(SheetTag tag);
    // The failure sheet, with the reason in words a person understands,
    // under the headline that says what failed ("The file could not be
    // decrypted.").
    void presentFailure(FailedAction action, const QString& reason);
    static QString headlineOf(FailedAction action);
    // The failure sheet's window title, which names what failed as its
    // headline does ("File Not Decrypted").
    static QString titleOf(FailedAction action);
    // The reason the failure sheet shows now (empty before the first failure).
    QString failureReason() const;

    // The sheet of the tag, built now if it has not been yet; null for a
    // tag of no sheet.
    QDialog* sheet(SheetTag tag);

    // The questions before a file run would replace files. Each answer
    // comes once the question has closed, from the event loop. The safe
    // answer is the default, and Escape gives it.
    // One file's result, destination (its path as shown) being there already.
    void askToReplace(const QString& destination, std::function<void(bool replace)> answer);
    // A batch, `existing` of whose `planned` results are there already
    // (their paths as shown); the details name the first few of them.
    void askAboutExistingResults(const QStringList& existing, qsizetype planned,
                                 std::function<void(cipher::ExistingResults)> answer);
    // Before `files` are encrypted in the age format, which stretches the
    // password for each file on its own: go on, or not.
    void askAboutAgeCost(qsizetype files, std::function<void(bool goOn)> answer);
    // The question while it is open, else null.
    QMessageBox* replaceQuestion() const;
    QMessageBox* existingResultsQuestion() const;
    QMessageBox* ageCostQuestion() const;
    // How many existing results the question's details name before "and N more".
    static constexpr qsizetype namedExistingResults = 5;
    // Once the sheet of the tag has ended, however it was closed, the
    // widget has the keyboard focus (the field the sheet asks to fill in).
    void giveFocusAfter(SheetTag tag, QWidget* widget);

public slots:
    // The action of every sheet's button: reads the sender's "tag" property,
    // closes the sheet of that tag and ignores any other tag.
    void sheetDidEnd();

private:
    // Gives the widget the focus now, and again when its window is given
    // back the focus by the window manager (if it is not active yet).
    void focusOnceTheWindowIsBack(QWidget* widget);
    // The sheet of the tag if it has been built, else null.
    QDialog* builtSheet(SheetTag tag) const;
    void adopt(SheetTag tag, QDialog* sheet);

    QPointer<QMessageBox> m_cancelRunQuestion;
    QPointer<QWidget> m_mainWindow;
    // The sheets built so far. The main window owns the dialogs.
    std::map<SheetTag, QPointer<QDialog>> m_sheets;
    QPointer<QMessageBox> m_replaceQuestion;
    QPointer<QMessageBox> m_existingResultsQuestion;
    QPointer<QMessageBox> m_ageCostQuestion;
    std::map<SheetTag, QPointer<QWidget>> m_focusAfter;
};

} // namespace vornik::panels
