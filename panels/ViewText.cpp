#include "panels/ViewText.h"

#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

namespace vornik::panels {

namespace {

// About 5 ms of inserting each; the event loop turns when 25 ms have gone.
constexpr qsizetype sliceLength = 64 * 1024;
constexpr qint64 millisecondsBetweenTurns = 25;
// A large text keeps a paragraph break about this often; see groupLines.
constexpr qsizetype groupedParagraphLength = 4 * 1024;

// Where the slice from `start` ends: just after a line feed in its second
// half, else at its length, but never inside a CR LF pair (which makes one
// line break, two if cut) or a surrogate pair.
qsizetype sliceEnd(const QString& text, qsizetype start)
{
    const qsizetype end = std::min(text.size(), start + sliceLength);
    if (end == text.size())
        return end;
    for (qsizetype i = end - 1; i >= start + sliceLength / 2; --i) {
        if (text.at(i) == QLatin1Char('\n'))
            return i + 1;
    }
    const QChar last = text.at(end - 1);
    return last.isHighSurrogate() || last == QLatin1Char('\r') ? end - 1 : end;
}

// Qt gives every paragraph of a document its own block: bookkeeping that
// makes inserting a text of many short lines slow (a third of a second for
// the 218,000 lines of a 14 MB encrypted text), and a text layout of about
// 270 bytes each that the view makes for every paragraph whenever its width
// changes (the scroll bar coming up is enough: 57 MiB for that text). A
// large text therefore goes in with most of its line feeds as line
// separators (U+2028), which break the line just as a paragraph break does,
// and a paragraph break at the first line feed after every
// groupedParagraphLength characters. The view shows the same lines, and
// reading it (plainTextOf, a copy) gives line feeds again. CR LF and a lone
// CR stay as they are: Qt makes each one paragraph break.
// `sinceBreak` carries the count of characters from one slice to the next.
void groupLines(QString& slice, qsizetype& sinceBreak)
{
    QChar* const characters = slice.data();
    for (qsizetype i = 0; i < slice.size(); ++i, ++sinceBreak) {
        const char16_t c = characters[i].unicode();
        if (c == u'\r' || c == QChar::ParagraphSeparator) {
            sinceBreak = 0;
        } else if (c == u'\n') {
            const bool afterCarriageReturn = i > 0 && characters[i - 1] == u'\r';
            if (afterCarriageReturn || sinceBreak >= groupedParagraphLength)
                sinceBreak = 0;
            else
                characters[i] = QChar(QChar::LineSeparator);
        }
    }
}

} // namespace

QString plainTextOf(const QPlainTextEdit* view)
{
    if (!view)
        return {};
    QString text = view->document()->toRawText();
    // A view keeps Return as a paragraph separator and Shift+Return as a
    // line separator; both are the line break the user sees.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void replaceWholeText(QPlainTextEdit* view, const QString& text)
{
    if (!view)
        return;
    const QPointer<QPlainTextEdit> guarded(view);
    QTextCursor cursor(view->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // An empty text removes the selection, as wanted.
    insertTextInSlices(view, cursor, text);
    cursor.endEditBlock();
    if (guarded)
        view->moveCursor(QTextCursor::Start);
}

void insertTextInSlices(QPlainTextEdit* view, QTextCursor& cursor, const QString& text)
{
    if (!view || cursor.isNull())
        return;
    const int selectionStart = cursor.selectionStart();
    const int selectionEnd = cursor.selectionEnd();
    if (text.size() <= sliceLength && selectionEnd - selectionStart <= sliceLength) {
        cursor.insertText(text);
        return;
    }
    // The document tells its layout and the view about the change only when
    // the edit block ends, so the view must not paint the half-built text.
    const QPointer<QPlainTextEdit> guarded(view);
    const bool updatesWereEnabled = view->updatesEnabled();
    view->setUpdatesEnabled(false);
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    const auto turnWhenDue = [&] {
        if (sinceTurn.elapsed() >= millisecondsBetweenTurns) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceTurn.restart();
        }
    };
    cursor.beginEditBlock();
    // The old text goes from the end backwards, so that the positions still
    // to remove stay where they were.
    for (int end = selectionEnd; end > selectionStart && !cursor.isNull();) {
        const int start = std::max(selectionStart, end - int(sliceLength));
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        end = start;
        if (end > selectionStart)
            turnWhenDue();
    }
    qsizetype sinceBreak = 0;
    for (qsizetype start = 0; start < text.size() && !cursor.isNull();) {
        const qsizetype end = sliceEnd(text, start);
        QString slice = text.sliced(start, end - start);
        groupLines(slice, sinceBreak);
        cursor.insertText(slice);
        start = end;
        if (start < text.size())
            turnWhenDue();
    }
    cursor.endEditBlock();
    if (guarded)
        guarded->setUpdatesEnabled(updatesWereEnabled);
}

} // namespace vornik::panels
