#include "panels/MessageSheets.h"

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

namespace vornik::panels {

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
    Form form;
    form.setupUi(sheet);
    // setupUi may have set its own flags and modality; the sheet keeps ours.
    sheet->setWindowModality(Qt::WindowModal);
    return sheet;
}

struct SheetKind
{
    SheetTag tag;
    QDialog* (*build)(QWidget* mainWindow);
};

// Every sheet of the window. A new sheet is its interface file under
// resources/, its value in SheetTag, and one row here.
const SheetKind sheetKinds[] = {
    {SheetTag::EmptyPassword, buildSheet<Ui::EmptyPasswordSheet>},
    {SheetTag::EmptyNumericalSequence, buildSheet<Ui::EmptyNumericalSequenceSheet>},
    {SheetTag::EmptySourceText, buildSheet<Ui::EmptySourceTextSheet>},
    {SheetTag::AlreadyEncrypted, buildSheet<Ui::AlreadyEncryptedSheet>},
    {SheetTag::NotEncrypted, buildSheet<Ui::NotEncryptedSheet>},
    {SheetTag::Failure, buildSheet<Ui::FailureSheet>},
};

} // namespace

MessageSheets::MessageSheets(QWidget* mainWindow)
{
    for (const SheetKind& kind : sheetKinds)
        adopt(kind.tag, kind.build(mainWindow));
}

MessageSheets::~MessageSheets() = default;

void MessageSheets::adopt(SheetTag tag, QDialog* sheet)
{
    m_sheets[tag] = sheet;
    // Every button of the sheet that carries a tag is a dismiss button.
    const auto buttons = sheet->findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->property("tag").isValid())
            connect(button, &QPushButton::clicked, this, &MessageSheets::sheetDidEnd);
    }
}

QDialog* MessageSheets::sheet(SheetTag tag) const
{
    const auto found = m_sheets.find(tag);
    return found == m_sheets.end() ? nullptr : found->second.data();
}

void MessageSheets::present(SheetTag tag)
{
    QDialog* shown = sheet(tag);
    Q_ASSERT(shown);
    if (shown)
        shown->open();
}

void MessageSheets::presentFailure(const QString& reason)
{
    QDialog* failure = sheet(SheetTag::Failure);
    Q_ASSERT(failure);
    if (!failure)
        return;
    if (auto* label = failure->findChild<QLabel*>(QStringLiteral("reasonLabel")))
        label->setText(reason);
    failure->open();
}

void MessageSheets::sheetDidEnd()
{
    const QObject* button = sender();
    if (!button)
        return;
    bool isNumber = false;
    const int tag = button->property("tag").toInt(&isNumber);
    if (!isNumber)
        return;
    for (const auto& [sheetTag, ending] : m_sheets) {
        if (static_cast<int>(sheetTag) != tag)
            continue;
        if (ending && ending->isVisible()) {
            ending->done(1);
            ending->hide();
        }
        return;
    }
}

} // namespace vornik::panels
