/*
 * Offers a file command and emits confirmed() with the paths, as bytes, when the button or Return
 * in the watched password field asks for it. offer() and offerSeveral() fill m_offered, set the
 * message and button, and put an event filter on the password field; offerNothing() and withdraw()
 * empty the list and take the filter off, so an empty list means that nothing can be confirmed.
 * Both ways of confirming meet in confirm(), which also obeys the hold set by holdWhileRunning().
 * showMessage() keeps a full and a compact wording, so that setCompact() can switch between them
 * without the offer's details.
 */
#include "panels/PendingFileBanner.h"

#include "cipher/NativeFileNames.h"

#include <algorithm>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace vornik::panels {

namespace {

// A plain frame reads as a window of its own over AT-SPI; the strip is a
// notification within the window, which a screen reader announces when it
// appears, reading its description: the strip's message.
QAccessibleInterface* bannerAccessibility(const QString& className, QObject* object)
{
    // Qt asks the installed factories about objects of other classes too; null leaves such an
    // object to the next one.
    if (className != QLatin1String(PendingFileBanner::staticMetaObject.className()))
        return nullptr;
    // The class name matched, so the cast holds. Qt's accessibility cache takes ownership of the
    // interface.
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

} // namespace

PendingFileBanner::PendingFileBanner(QWidget* parent) : QFrame(parent)
{
    // The factory list belongs to the whole process, so the static's initialiser installs the
    // factory with the first banner and later ones skip it.
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(bannerAccessibility);
        return true;
    }();
    Q_UNUSED(accessibilityInstalled);
    setObjectName(QStringLiteral("pendingFileBanner"));
    setAccessibleName(tr("File to encrypt or decrypt"));
    setFrameShape(QFrame::StyledPanel);
    // Colours from the palette, so that a dark theme reads as well.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    setForegroundRole(QPalette::Text);

    // Its picture comes when the strip is first shown (showEvent).
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("pendingFileIcon"));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("pendingFileMessage"));
    m_message->setWordWrap(true);
    // A file name may hold characters that look like markup; as plain text they appear as they
    // are.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("pendingFileConfirmButton"));
    // Named again by offer(), for the file's command.
    m_confirm->setAccessibleName(tr("Encrypt or decrypt the file"));

    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("pendingFileDismissButton"));
    m_dismiss->setText(tr("Dismiss"));
    m_dismiss->setAccessibleName(tr("Dismiss"));
    m_dismiss->setToolTip(tr("Leaves the file as it is and hides this message"));

    m_layout = new QGridLayout(this);
    // Column 1 holds the message in both arrangements and takes the spare width. The icon stays in
    // its cell; placeParts() moves the other three parts.
    m_layout->setColumnStretch(1, 1);
    m_layout->addWidget(m_icon, 0, 0, Qt::AlignVCenter);
    placeParts();

    connect(m_confirm, &QPushButton::clicked, this, &PendingFileBanner::confirm);
    connect(m_dismiss, &QToolButton::clicked, this, &PendingFileBanner::withdraw);
    // Hidden explicitly, so that showing the parent window does not bring up a strip with no
    // offer.
    hide();
}

void PendingFileBanner::showEvent(QShowEvent* event)
{
    // The style's file icon is looked up in the icon theme, whose first
    // reading costs the window's start more than the strip itself; most
    // starts never show the strip.
    if (m_icon->pixmap().isNull()) {
        const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        m_icon->setPixmap(style()
                              ->standardIcon(QStyle::SP_FileIcon, nullptr, this)
                              .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
    }
    QFrame::showEvent(event);
}

QString PendingFileBanner::path() const
{
    // The list is tested before first(), which needs at least one entry.
    return m_several || m_offered.isEmpty() ? QString() : cipher::shownFileName(m_offered.first());
}

void PendingFileBanner::offer(cipher::CipherDirection direction, const QByteArray& source,
                              const QByteArray& destination, QLineEdit* passwordField)
{
    // The bytes are kept as given for confirmed(); the strings made from them below serve only the
    // display.
    m_offered = {source};
    m_several = false;
    const QString shown = QDir::toNativeSeparators(cipher::shownFileName(source));
    const QString written = QDir::toNativeSeparators(cipher::shownFileName(destination));
    // Side by side, the two files' folder is named once when compact.
    const QFileInfo shownFile(shown);
    // The folders are compared as text, without resolving links. For /docs/a written to /docs/b
    // both are /docs, so the compact message names “a”, “/docs” and “b”.
    const QFileInfo writtenFile(written);
    const bool siblings = shownFile.path() == writtenFile.path();
    const QString folder = QDir::toNativeSeparators(shownFile.path());
    if (direction == cipher::CipherDirection::Encrypt) {
        // Both names go into one arg() call. Chained calls would search the first name as well,
        // and a file called “a%2b” would have the destination put inside its name.
        showMessage(tr("“%1” will be encrypted to “%2”. Type the password, then press "
                       "Return or “Encrypt File”.")
                        .arg(shown, written),
                    siblings ? tr("“%1” in “%2” will be encrypted to “%3”. Type the password, "
                                  "then press Return.")
                                   .arg(shownFile.fileName(), folder, writtenFile.fileName())
                             : QString());
        m_confirm->setText(tr("Encrypt File"));
        m_confirm->setToolTip(
            tr("Encrypts the file with the password typed in the password field"));
    } else {
        showMessage(tr("“%1” will be decrypted to “%2”. Type the password, then press "
                       "Return or “Decrypt File”.")
                        .arg(shown, written),
                    siblings ? tr("“%1” in “%2” will be decrypted to “%3”. Type the password, "
                                  "then press Return.")
                                   .arg(shownFile.fileName(), folder, writtenFile.fileName())
                             : QString());
        m_confirm->setText(tr("Decrypt File"));
        m_confirm->setToolTip(
            tr("Decrypts the file with the password typed in the password field"));
    }
    // The constructor gave the button an explicit accessible name, which no longer follows its
    // text, so it has to be set again with each new text.
    m_confirm->setAccessibleName(m_confirm->text());
    // An earlier offerNothing() may have hidden the button.
    m_confirm->show();
    watchPasswordField(passwordField);
    // Shown last, so that the message and the description are in place when a screen reader
    // announces the strip.
    show();
}

void PendingFileBanner::offerSeveral(const QByteArrayList& paths, cipher::CipherDirection direction,
                                     qsizetype files, QLineEdit* passwordField)
{
    m_offered = paths;
    // A flag rather than the list's length: a single folder is one path but may hold many files,
    // and path() must stay empty for it.
    m_several = true;
    // The count is of files, not of paths: two folders holding 12 files between them read as “12
    // files”.
    const QString count = files == 1 ? tr("1 file") : tr("%1 files").arg(files);
    if (direction == cipher::CipherDirection::Encrypt) {
        showMessage(tr("%1 from what was given will be encrypted, each to a file beside it. "
                       "Type the password, then press Return or “Encrypt Files”.")
                        .arg(count));
        m_confirm->setText(tr("Encrypt Files"));
        m_confirm->setToolTip(
            tr("Encrypts the files with the password typed in the password field"));
    } else {
        showMessage(tr("%1 from what was given will be decrypted, each to a file beside it. "
                       "Type the password, then press Return or “Decrypt Files”.")
                        .arg(count));
        m_confirm->setText(tr("Decrypt Files"));
        m_confirm->setToolTip(
            tr("Decrypts the files with the password typed in the password field"));
    }
    m_confirm->setAccessibleName(m_confirm->text());
    m_confirm->show();
    watchPasswordField(passwordField);
    show();
}

void PendingFileBanner::showMessage(const QString& message, const QString& compact)
{
    // setCompact() passes these two members back in, so the references may name the members
    // themselves; each assignment then changes nothing.
    m_fullMessage = message;
    // Without a shorter wording both modes show the same message, and the tooltip below stays
    // empty.
    m_compactMessage = compact.isEmpty() ? message : compact;
    m_message->setText(m_compact ? m_compactMessage : m_fullMessage);
    // The full paths stay at hand where the shorter message is shown.
    m_message->setToolTip(m_compact && m_compactMessage != m_fullMessage ? m_fullMessage
                                                                         : QString());
    setAccessibleDescription(message);
}

void PendingFileBanner::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    // Set before the two calls below, since both read it.
    m_compact = compact;
    placeParts();
    showMessage(m_fullMessage, m_compactMessage);
}

void PendingFileBanner::placeParts()
{
    // On the constructor's call the parts are not in the layout yet, and removing them does
    // nothing.
    m_layout->removeWidget(m_message);
    m_layout->removeWidget(m_confirm);
    m_layout->removeWidget(m_dismiss);
    // Less frame around the parts when compact, where the height is scarce.
    if (m_normalMargins.isNull())
        m_normalMargins = m_layout->contentsMargins();
    // Half the normal top margin, but at least 2: a top margin of 9 gives 4, and one of 3 gives 2.
    // Compact mode uses it on all four sides.
    const int compactMargin = std::max(2, m_normalMargins.top() / 2);
    m_layout->setContentsMargins(
        m_compact ? QMargins(compactMargin, compactMargin, compactMargin, compactMargin)
                  : m_normalMargins);
    if (m_compact) {
        // The message across the strip, the buttons under it at its end.
        m_layout->addWidget(m_message, 0, 1, 1, 3);
        // Column 1 is empty in this row and takes the stretch, which pushes the buttons to the
        // end.
        m_layout->addWidget(m_confirm, 1, 2);
        m_layout->addWidget(m_dismiss, 1, 3);
    } else {
        m_layout->addWidget(m_message, 0, 1);
        m_layout->addWidget(m_confirm, 0, 2);
        m_layout->addWidget(m_dismiss, 0, 3);
    }
}

void PendingFileBanner::offerMissing(const QString& path)
{
    offerNothing(tr("“%1” was not found: there is no file to encrypt or decrypt.")
                     .arg(QDir::toNativeSeparators(path)));
}

void PendingFileBanner::offerNothing(const QString& why)
{
    // Without this an earlier offer could still be confirmed under a message that says there is
    // none.
    m_offered.clear();
    m_several = false;
    showMessage(why);
    m_confirm->hide();
    watchPasswordField(nullptr);
    show();
}

void PendingFileBanner::withdraw()
{
    m_offered.clear();
    m_several = false;
    watchPasswordField(nullptr);
    hide();
}

void PendingFileBanner::holdWhileRunning(bool running)
{
    // The hold is independent of the offer: a new offer or a withdrawal leaves it in force until a
    // call with false.
    m_held = running;
    m_confirm->setEnabled(!running);
}

void PendingFileBanner::confirm()
{
    // A copy: a receiver that withdraws the offer clears it.
    const QByteArrayList offered = m_offered;
    // Disabling the button does not stop Return, which comes here straight from eventFilter(), so
    // the hold is tested here too.
    if (m_held || offered.isEmpty())
        return;
    // The offer is not cleared here; until it is withdrawn or replaced, the same paths can be
    // confirmed again.
    emit confirmed(offered);
}

void PendingFileBanner::watchPasswordField(QLineEdit* field)
{
    // One field at most is watched. The pointer is null if the earlier field has been destroyed,
    // and there is then no filter to remove.
    if (m_passwordField)
        m_passwordField->removeEventFilter(this);
    m_passwordField = field;
    if (m_passwordField)
        m_passwordField->installEventFilter(this);
}

bool PendingFileBanner::eventFilter(QObject* watched, QEvent* event)
{
    // Return in the password field runs the file's command instead of the
    // panel's text command: the key never reaches the field.
    if (watched == m_passwordField && event->type() == QEvent::KeyPress && isOffered()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key, Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is swallowed even if confirm() does nothing because of a hold, so Return
            // during a run does not start the panel's text command either.
            confirm();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vornik::panels
