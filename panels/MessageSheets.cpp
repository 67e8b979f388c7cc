#include "panels/MessageSheets.h"

#include "ui_AlreadyEncryptedSheet.h"
#include "ui_EmptyNumericalSequenceSheet.h"
#include "ui_EmptyPasswordSheet.h"
#include "ui_EmptySourceTextSheet.h"
#include "ui_FailureSheet.h"
#include "ui_NotEncryptedSheet.h"

#include <algorithm>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace vornik::panels {

namespace {

// A title and a close button; a message has nothing to minimise or maximise.
constexpr Qt::WindowFlags messageWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A message dialog with one button. Escape and the window manager's close
// button press that button, so every way out of the sheet is the same one.
class MessageSheet : public QDialog
{
    Q_OBJECT

public:
    explicit MessageSheet(QWidget* mainWindow) : QDialog(mainWindow)
    {
        setWindowFlags(messageWindowFlags);
        setWindowModality(Qt::WindowModal);
    }

    void reject() override { pressDismissButton(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The button ends the sheet; the close request itself changes nothing.
        event->ignore();
        pressDismissButton();
    }

private:
    void pressDismissButton()
    {
        if (auto* button = findChild<QPushButton*>(QStringLiteral("dismissButton")))
            button->click();
    }
};

// Screen readers announce a sheet as an alert and read its message.
QAccessibleInterface* sheetAccessibility(const QString& className, QObject* object)
{
    if (className != QLatin1String(MessageSheet::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

enum class SheetIcon
{
    Information,
    Warning,
};

// The message labels of a sheet, in their order, as one text.
QString messageOf(const QDialog* sheet)
{
    QStringList parts;
    for (const char* name : {"messageLabel", "informativeLabel", "reasonLabel"}) {
        const auto* label = sheet->findChild<QLabel*>(QLatin1String(name));
        if (label && !label->text().isEmpty())
            parts << label->text();
    }
    return parts.join(QLatin1Char(' '));
}

// Widens a wrapping label to its text: a text of ordinary length stays on
// one line up to about sixty characters, and a path or other long word is
// never broken, as long as the screen has room for it. A quoted name (the
// messages quote every path, “…” or „…“) counts as one word: a folder name
// may hold spaces, and the line may break after any slash.
void fitToText(QLabel* label)
{
    static const QRegularExpression quoted(QStringLiteral("“[^”]*”|„[^“]*“|\"[^\"]*\""));
    const QFontMetrics metrics(label->font());
    const int ordinary = metrics.averageCharWidth() * 60;
    int whole = 0;
    int longestWord = 0;
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        whole = std::max(whole, metrics.horizontalAdvance(line));
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
        for (auto names = quoted.globalMatch(line); names.hasNext();)
            longestWord = std::max(longestWord, metrics.horizontalAdvance(names.next().captured()));
    }
    int width = std::max(std::min(whole, ordinary), longestWord);
    if (const QScreen* screen = label->screen()) {
        // Room for the icon, the margins and the window manager's frame
        // beside the text; on a small screen (or one at twice the size) a
        // long path takes nearly its whole width rather than breaking.
        const int screenWidth = screen->availableGeometry().width();
        width = std::min(width, std::max(screenWidth * 3 / 4, screenWidth - 96));
    }
    // A little room for rounding, so the last word does not wrap by a pixel.
    label->setMinimumWidth(width + metrics.averageCharWidth());
}

void fitLabelsToText(QDialog* sheet)
{
    for (const char* name : {"messageLabel", "informativeLabel", "reasonLabel"}) {
        if (auto* label = sheet->findChild<QLabel*>(QLatin1String(name)))
            fitToText(label);
    }
}

// Puts the style's message icon to the left of the texts and fixes the
// sheet's size to what its contents need.
void dressSheet(QDialog* sheet, SheetIcon icon)
{
    auto* layout = qobject_cast<QBoxLayout*>(sheet->layout());
    Q_ASSERT(layout);
    if (!layout)
        return;
    auto* texts = new QVBoxLayout;
    for (const char* name : {"messageLabel", "informativeLabel", "reasonLabel"}) {
        if (auto* label = sheet->findChild<QLabel*>(QLatin1String(name))) {
            layout->removeWidget(label);
            texts->addWidget(label);
        }
    }
    texts->addStretch();

    auto* iconLabel = new QLabel(sheet);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    QStyle* style = sheet->style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, sheet);
    const QIcon standard =
        style->standardIcon(icon == SheetIcon::Warning ? QStyle::SP_MessageBoxWarning
                                                       : QStyle::SP_MessageBoxInformation,
                            nullptr, sheet);
    iconLabel->setPixmap(standard.pixmap(QSize(size, size), sheet->devicePixelRatioF()));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* row = new QHBoxLayout;
    row->setSpacing(style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) * 2);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    layout->insertLayout(0, row);

    fitLabelsToText(sheet);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    sheet->setAccessibleDescription(messageOf(sheet));
}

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
    SheetIcon icon;
};

// Every sheet of the window. A new sheet is its interface file under
// resources/, its value in SheetTag, and one row here. Missing input is
// information; a refused or failed run is a warning.
const SheetKind sheetKinds[] = {
    {SheetTag::EmptyPassword, buildSheet<Ui::EmptyPasswordSheet>, SheetIcon::Information},
    {SheetTag::EmptyNumericalSequence, buildSheet<Ui::EmptyNumericalSequenceSheet>,
     SheetIcon::Information},
    {SheetTag::EmptySourceText, buildSheet<Ui::EmptySourceTextSheet>, SheetIcon::Information},
    {SheetTag::AlreadyEncrypted, buildSheet<Ui::AlreadyEncryptedSheet>, SheetIcon::Warning},
    {SheetTag::NotEncrypted, buildSheet<Ui::NotEncryptedSheet>, SheetIcon::Warning},
    {SheetTag::Failure, buildSheet<Ui::FailureSheet>, SheetIcon::Warning},
};

} // namespace

MessageSheets::MessageSheets(QWidget* mainWindow) : m_mainWindow(mainWindow)
{
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(sheetAccessibility);
        return true;
    }();
    Q_UNUSED(accessibilityInstalled);
}

MessageSheets::~MessageSheets()
{
    // A question still open answers nothing once its asker has gone.
    delete m_replaceQuestion.data();
    delete m_existingResultsQuestion.data();
    delete m_ageCostQuestion.data();
}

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

QDialog* MessageSheets::builtSheet(SheetTag tag) const
{
    const auto found = m_sheets.find(tag);
    return found == m_sheets.end() ? nullptr : found->second.data();
}

QDialog* MessageSheets::sheet(SheetTag tag)
{
    if (QDialog* built = builtSheet(tag))
        return built;
    if (!m_mainWindow)
        return nullptr;
    for (const SheetKind& kind : sheetKinds) {
        if (kind.tag != tag)
            continue;
        QDialog* made = kind.build(m_mainWindow);
        dressSheet(made, kind.icon);
        adopt(kind.tag, made);
        return made;
    }
    return nullptr;
}

void MessageSheets::present(SheetTag tag)
{
    QDialog* shown = sheet(tag);
    Q_ASSERT(shown);
    if (shown)
        shown->open();
}

QString MessageSheets::titleOf(FailedAction action)
{
    switch (action) {
    case FailedAction::EncryptText:
        return tr("Text Not Encrypted");
    case FailedAction::DecryptText:
        return tr("Text Not Decrypted");
    case FailedAction::EncryptFile:
        return tr("File Not Encrypted");
    case FailedAction::DecryptFile:
        return tr("File Not Decrypted");
    case FailedAction::DerivePassword:
        return tr("No Password from the Sequence");
    case FailedAction::ReadSequenceFile:
        return tr("Sequence File Not Read");
    case FailedAction::WriteSequenceFile:
        return tr("Sequence File Not Written");
    case FailedAction::Print:
        return tr("Not Printed");
    case FailedAction::OpenTextFile:
        return tr("Text File Not Opened");
    case FailedAction::SaveResult:
        return tr("Result Not Saved");
    }
    return {};
}

QString MessageSheets::headlineOf(FailedAction action)
{
    switch (action) {
    case FailedAction::EncryptText:
        return tr("The text could not be encrypted.");
    case FailedAction::DecryptText:
        return tr("The text could not be decrypted.");
    case FailedAction::EncryptFile:
        return tr("The file could not be encrypted.");
    case FailedAction::DecryptFile:
        return tr("The file could not be decrypted.");
    case FailedAction::DerivePassword:
        return tr("The numerical sequence gives no password.");
    case FailedAction::ReadSequenceFile:
        return tr("The sequence file could not be read.");
    case FailedAction::WriteSequenceFile:
        return tr("The sequence file could not be written.");
    case FailedAction::Print:
        return tr("The destination text could not be printed.");
    case FailedAction::OpenTextFile:
        return tr("The text file could not be opened.");
    case FailedAction::SaveResult:
        return tr("The result could not be saved.");
    }
    return {};
}

void MessageSheets::presentFailure(FailedAction action, const QString& reason)
{
    QDialog* failure = sheet(SheetTag::Failure);
    Q_ASSERT(failure);
    if (!failure)
        return;
    if (auto* label = failure->findChild<QLabel*>(QStringLiteral("messageLabel")))
        label->setText(headlineOf(action));
    if (auto* label = failure->findChild<QLabel*>(QStringLiteral("reasonLabel")))
        label->setText(reason);
    failure->setWindowTitle(titleOf(action));
    fitLabelsToText(failure);
    failure->setAccessibleDescription(messageOf(failure));
    failure->open();
}

QString MessageSheets::failureReason() const
{
    const QDialog* failure = builtSheet(SheetTag::Failure);
    const auto* label =
        failure ? failure->findChild<QLabel*>(QStringLiteral("reasonLabel")) : nullptr;
    return label ? label->text() : QString();
}

QMessageBox* MessageSheets::replaceQuestion() const
{
    return m_replaceQuestion.data();
}

QMessageBox* MessageSheets::existingResultsQuestion() const
{
    return m_existingResultsQuestion.data();
}

void MessageSheets::askToReplace(const QString& destination,
                                 std::function<void(bool replace)> answer)
{
    const QFileInfo file(destination);
    auto* question = new QMessageBox(QMessageBox::Question, tr("Replace File"),
                                     tr("A file named “%1” already exists in “%2”. Replace it?")
                                         .arg(file.fileName(), file.absolutePath()),
                                     QMessageBox::Yes | QMessageBox::No, m_mainWindow);
    question->setObjectName(QStringLiteral("replaceQuestion"));
    question->setInformativeText(
        tr("It is replaced only once the new file has been written completely."));
    question->setDefaultButton(QMessageBox::No);
    question->setEscapeButton(QMessageBox::No);
    question->setWindowModality(Qt::WindowModal);
    // After the modality, which gives a message box the window manager's
    // default buttons again.
    question->setWindowFlags(messageWindowFlags);
    // The buttons say what they do; a screen reader reads the same words.
    question->button(QMessageBox::Yes)->setText(tr("&Replace"));
    question->button(QMessageBox::No)->setText(tr("&Keep the Existing File"));
    m_replaceQuestion = question;

    connect(question, &QMessageBox::finished, this, [this, question, answer = std::move(answer)] {
        const bool replace = question->clickedButton() == question->button(QMessageBox::Yes);
        question->deleteLater();
        // Answered once the question has closed, not from inside it.
        QTimer::singleShot(0, this, [answer, replace] { answer(replace); });
    });
    question->open();
}

void MessageSheets::askAboutExistingResults(const QStringList& existingPaths, qsizetype planned,
                                            std::function<void(cipher::ExistingResults)> answer)
{
    const qsizetype existing = existingPaths.size();
    const QString text =
        existing == 1
            ? tr("1 of the %1 files to be written exists already.").arg(planned)
            : tr("%1 of the %2 files to be written exist already.").arg(existing).arg(planned);
    auto* question = new QMessageBox(QMessageBox::Question, tr("Existing Files"), text,
                                     QMessageBox::NoButton, m_mainWindow);
    question->setObjectName(QStringLiteral("existingResultsQuestion"));
    question->setInformativeText(
        tr("Skip Existing leaves those files as they are. Replace All replaces each one only once "
           "its new file has been written completely."));
    // The files themselves, one a line: the first few, then how many more.
    QStringList named = existingPaths.first(std::min(existing, namedExistingResults));
    const qsizetype more = existing - named.size();
    if (more == 1)
        named << tr("and 1 more");
    else if (more > 1)
        named << tr("and %1 more").arg(more);
    question->setDetailedText(named.join(QLatin1Char('\n')));
    QPushButton* replace = question->addButton(tr("&Replace All"), QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("replaceAllButton"));
    QPushButton* skip = question->addButton(tr("&Skip Existing"), QMessageBox::AcceptRole);
    skip->setObjectName(QStringLiteral("skipExistingButton"));
    QPushButton* cancel = question->addButton(QMessageBox::Cancel);
    question->setDefaultButton(skip);
    question->setEscapeButton(cancel);
    question->setWindowModality(Qt::WindowModal);
    // After the modality, which gives a message box the window manager's
    // default buttons again.
    question->setWindowFlags(messageWindowFlags);
    m_existingResultsQuestion = question;

    connect(question, &QMessageBox::finished, this,
            [this, question, replace, skip, answer = std::move(answer)] {
                using cipher::ExistingResults;
                const QAbstractButton* clicked = question->clickedButton();
                const ExistingResults said = clicked == replace ? ExistingResults::Replace
                                             : clicked == skip  ? ExistingResults::Skip
                                                                : ExistingResults::Cancel;
                question->deleteLater();
                // Answered once the question has closed, not from inside it.
                QTimer::singleShot(0, this, [answer, said] { answer(said); });
            });
    question->open();
}

QMessageBox* MessageSheets::ageCostQuestion() const
{
    return m_ageCostQuestion.data();
}

void MessageSheets::askAboutAgeCost(qsizetype files, std::function<void(bool goOn)> answer)
{
    // About half a second of scrypt per file at age's work factor.
    const qsizetype seconds = (files + 1) / 2;
    auto* question =
        new QMessageBox(QMessageBox::Question, tr("age Format"),
                        tr("Encrypting %1 files in the age format takes about %2 seconds more.")
                            .arg(files)
                            .arg(seconds),
                        QMessageBox::NoButton, m_mainWindow);
    question->setObjectName(QStringLiteral("ageCostQuestion"));
    question->setInformativeText(
        tr("The age format has no key shared by several files: the password is stretched for each "
           "file on its own, which takes about half a second. Vornik's own format stretches it "
           "once for all of them."));
    QPushButton* encrypt = question->addButton(tr("&Encrypt All"), QMessageBox::AcceptRole);
    encrypt->setObjectName(QStringLiteral("encryptAllButton"));
    QPushButton* cancel = question->addButton(QMessageBox::Cancel);
    question->setDefaultButton(encrypt);
    question->setEscapeButton(cancel);
    question->setWindowModality(Qt::WindowModal);
    // After the modality, which gives a message box the window manager's
    // default buttons again.
    question->setWindowFlags(messageWindowFlags);
    m_ageCostQuestion = question;
    connect(question, &QMessageBox::finished, this,
            [this, question, encrypt, answer = std::move(answer)] {
                const bool goOn = question->clickedButton() == encrypt;
                question->deleteLater();
                // Answered once the question has closed, not from inside it.
                QTimer::singleShot(0, this, [answer, goOn] { answer(goOn); });
            });
    question->open();
}

void MessageSheets::giveFocusAfter(SheetTag tag, QWidget* widget)
{
    m_focusAfter[tag] = widget;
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
            // The window gives the focus back to whatever had it before the
            // sheet unless the sheet names another widget; set while the
            // window is still inactive, this one is what it gets back.
            const auto focus = m_focusAfter.find(sheetTag);
            if (focus != m_focusAfter.end() && focus->second)
                focusOnceTheWindowIsBack(focus->second);
        }
        return;
    }
}

void MessageSheets::focusOnceTheWindowIsBack(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    // Typing goes on at once: the window is asked back, should the window
    // manager not give it back by itself.
    widget->activateWindow();
    if (widget->window()->isActiveWindow())
        return;
    // A window manager that hands the window its focus back only later makes
    // Qt restore whatever had the focus in it then; the widget takes it again
    // when the window is back, or not at all once a moment has passed.
    const QPointer<QWidget> target(widget);
    auto* watch = new QObject(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, watch, [target, watch](QWindow* window) {
        if (!target || !window || window != target->window()->windowHandle())
            return;
        target->setFocus(Qt::OtherFocusReason);
        watch->deleteLater();
    });
    QTimer::singleShot(std::chrono::seconds(5), watch, &QObject::deleteLater);
}

QMessageBox* MessageSheets::cancelRunQuestion() const
{
    return m_cancelRunQuestion.data();
}

void MessageSheets::askToCancelTheRun(std::function<void(bool cancelAndQuit)> answer)
{
    auto* question =
        new QMessageBox(QMessageBox::Question, tr("Quit During a Run"),
                        tr("A text or file is being encrypted or decrypted. Cancel it and quit?"),
                        QMessageBox::NoButton, m_mainWindow);
    question->setObjectName(QStringLiteral("cancelRunQuestion"));
    question->setInformativeText(
        tr("A cancelled run leaves every file and text as it was. Vornik quits once it has "
           "stopped."));
    QPushButton* cancelAndQuit =
        question->addButton(tr("Cancel the Run and &Quit"), QMessageBox::DestructiveRole);
    cancelAndQuit->setObjectName(QStringLiteral("cancelRunAndQuitButton"));
    QPushButton* keepRunning = question->addButton(tr("&Keep Running"), QMessageBox::RejectRole);
    keepRunning->setObjectName(QStringLiteral("keepRunningButton"));
    question->setDefaultButton(keepRunning);
    question->setEscapeButton(keepRunning);
    question->setWindowModality(Qt::WindowModal);
    // After the modality, which gives a message box the window manager's
    // default buttons again.
    question->setWindowFlags(messageWindowFlags);
    m_cancelRunQuestion = question;

    connect(question, &QMessageBox::finished, this,
            [this, question, cancelAndQuit, answer = std::move(answer)] {
                const bool cancel = question->clickedButton() == cancelAndQuit;
                question->deleteLater();
                // Answered once the question has closed, not from inside it.
                QTimer::singleShot(0, this, [answer, cancel] { answer(cancel); });
            });
    question->open();
}

} // namespace vornik::panels

#include "MessageSheets.moc"
