/*
 * Builds the message dialogs once, up front, and opens the same ones again on demand. The
 * constructor hands each dialog to adopt(), which stores it in m_sheets at the position its tag
 * has in allTags and connects its tagged buttons to sheetDidEnd(). Presenting finds the dialog by
 * that position and opens it without blocking. A click leads back from the button's tag number to
 * the dialog to end, so the tags set in the forms must equal the numbers of SheetTag.
 */
#include "app/MessageSheets.h"

#include "ui_AlreadyEncryptedSheet.h"
#include "ui_EmptyNumericalSequenceSheet.h"
#include "ui_EmptyPasswordSheet.h"
#include "ui_EmptySourceTextSheet.h"
#include "ui_FailureSheet.h"
#include "ui_NotEncryptedSheet.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vornik::app {

namespace {

// A message dialog that only its own button ends: Escape and the window
// manager's close button leave it where it is.
class MessageSheet : public QDialog
{
public:
    explicit MessageSheet(QWidget* mainWindow) : QDialog(mainWindow)
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setWindowModality(Qt::WindowModal);
    }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

template <typename Form> QDialog* buildSheet(QWidget* mainWindow)
{
    auto* sheet = new MessageSheet(mainWindow);
    // The form only holds pointers to the widgets. setupUi makes them children of the sheet, so
    // the form itself may go out of scope here.
    Form form;
    form.setupUi(sheet);
    // setupUi may have set its own flags and modality; the sheet keeps ours.
    sheet->setWindowModality(Qt::WindowModal);
    return sheet;
}

} // namespace

MessageSheets::MessageSheets(QWidget* mainWindow)
{
    adopt(SheetTag::EmptyPassword, buildSheet<Ui::EmptyPasswordSheet>(mainWindow));
    adopt(SheetTag::EmptyNumericalSequence,
          buildSheet<Ui::EmptyNumericalSequenceSheet>(mainWindow));
    adopt(SheetTag::EmptySourceText, buildSheet<Ui::EmptySourceTextSheet>(mainWindow));
    adopt(SheetTag::AlreadyEncrypted, buildSheet<Ui::AlreadyEncryptedSheet>(mainWindow));
    adopt(SheetTag::NotEncrypted, buildSheet<Ui::NotEncryptedSheet>(mainWindow));
    adopt(SheetTag::Failure, buildSheet<Ui::FailureSheet>(mainWindow));
}

// The dialogs are children of the main window, which deletes them; m_sheets does not own them.
MessageSheets::~MessageSheets() = default;

void MessageSheets::adopt(SheetTag tag, QDialog* sheet)
{
    for (std::size_t i = 0; i < allTags.size(); ++i) {
        if (allTags[i] == tag)
            m_sheets[i] = sheet;
    }
    // Every button of the sheet that carries a tag is a dismiss button.
    const auto buttons = sheet->findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        // Without the property the variant is invalid and the button stays unconnected, so its
        // click never reaches sheetDidEnd().
        if (button->property("tag").isValid())
            connect(button, &QPushButton::clicked, this, &MessageSheets::sheetDidEnd);
    }
}

QDialog* MessageSheets::sheet(SheetTag tag) const
{
    for (std::size_t i = 0; i < allTags.size(); ++i) {
        if (allTags[i] == tag)
            return m_sheets[i];
    }
    return nullptr;
}

void MessageSheets::present(SheetTag tag)
{
    if (QDialog* shown = sheet(tag))
        shown->open();
}

void MessageSheets::presentFailure(const QString& reason)
{
    QDialog* failure = sheet(SheetTag::Failure);
    if (!failure)
        return;
    if (auto* label = failure->findChild<QLabel*>(QStringLiteral("reasonLabel")))
        label->setText(reason);
    failure->open();
}

void MessageSheets::sheetDidEnd()
{
    // sender() is null unless a signal led here, so a direct call ends nothing.
    const QObject* button = sender();
    if (!button)
        return;
    bool isNumber = false;
    const int tag = button->property("tag").toInt(&isNumber);
    if (!isNumber)
        return;
    for (std::size_t i = 0; i < allTags.size(); ++i) {
        if (static_cast<int>(allTags[i]) != tag)
            continue;
        QDialog* ending = m_sheets[i];
        if (ending && ending->isVisible()) {
            // This goes through done() because reject() is empty in these sheets and would leave
            // the dialog open.
            ending->done(1);
            ending->hide();
        }
        return;
    }
}

} // namespace vornik::app
