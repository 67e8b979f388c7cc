#pragma once

#include <map>
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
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

// The message sheets of the main window: one instance of each, built once
// from their interface files, presented window-modal on the main window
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

    void present(SheetTag tag);
    // The failure sheet, with the reason in words a person understands,
    // under a headline that says what failed ("The file was not
    // decrypted."); without one, under the sheet's own headline.
    void presentFailure(const QString& reason, const QString& headline = {});

    QDialog* sheet(SheetTag tag) const;

public slots:
    // The action of every sheet's button: reads the sender's "tag" property,
    // closes the sheet of that tag and ignores any other tag.
    void sheetDidEnd();

private:
    void adopt(SheetTag tag, QDialog* sheet);

    // The main window owns the dialogs.
    std::map<SheetTag, QPointer<QDialog>> m_sheets;
    // The failure sheet's headline as its interface file has it.
    QString m_failureHeadline;
};

} // namespace vornik::panels
