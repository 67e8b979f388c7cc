#include "panels/PlainTextView.h"

#include "cipher/EncryptedText.h"
#include "panels/SecretCopy.h"
#include "panels/ViewText.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>

namespace vornik::panels {

PlainTextView::PlainTextView(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextView::holdsPlaintext() const
{
    return !cipher::isEncryptedText(plainTextOf(this));
}

QMimeData* PlainTextView::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    const QString text = textOf(document(), selection.selectionStart(), selection.selectionEnd());
    if (holdsPlaintext())
        return makeSecretCopy(text);
    auto* copy = new QMimeData;
    copy->setText(text);
    return copy;
}

bool PlainTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source && !isReadOnly() && source->hasText();
}

void PlainTextView::insertFromMimeData(const QMimeData* source)
{
    // Nothing of the data reaches Qt's insertion, whatever it holds.
    if (isReadOnly() || !source)
        return;
    // The text is taken once, first: the clipboard may change, or its owner
    // go, while a large text goes in.
    const QString text = source->text();
    if (text.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    // The text becomes the whole text when it goes into an empty view or in
    // place of a selection of all of it (a drop has already put the cursor
    // where the text goes, without a selection).
    const bool wholeText =
        cursor.selectionStart() == 0 && cursor.selectionEnd() == document()->characterCount() - 1;
    insertTextInSlices(this, cursor, text);
    ensureCursorVisible();
    if (wholeText)
        emit wholeTextInserted(text);
}

void PlainTextView::keyPressEvent(QKeyEvent* event)
{
    const bool lineBreak = event->matches(QKeySequence::InsertParagraphSeparator) ||
                           event->matches(QKeySequence::InsertLineSeparator);
    QTextCursor cursor = textCursor();
    if (lineBreak && !isReadOnly() && carriesMarks(cursor.charFormat())) {
        // Typed where a mark would pass on to the new break (an emptied
        // part of a long line, just after a line separator of the text).
        const QTextCharFormat typed = typedFormat(cursor.charFormat());
        if (event->matches(QKeySequence::InsertParagraphSeparator))
            cursor.insertBlock(cursor.blockFormat(), typed);
        else
            cursor.insertText(QString(QChar(QChar::LineSeparator)), typed);
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    stepOverBreakOnScreenOnly(event);
    QPlainTextEdit::keyPressEvent(event);
}

void PlainTextView::stepOverBreakOnScreenOnly(const QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const int position = cursor.position();
    const bool plainBackspace =
        event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    const bool selecting = event->matches(QKeySequence::SelectNextChar) ||
                           event->matches(QKeySequence::SelectPreviousChar) ||
                           event->matches(QKeySequence::SelectNextWord) ||
                           event->matches(QKeySequence::SelectPreviousWord);
    const bool deleting =
        (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord) ||
         plainBackspace || event->matches(QKeySequence::DeleteStartOfWord)) &&
        !cursor.hasSelection();
    const bool forward = event->matches(QKeySequence::MoveToNextChar) ||
                         event->matches(QKeySequence::SelectNextChar) ||
                         event->matches(QKeySequence::MoveToNextWord) ||
                         event->matches(QKeySequence::SelectNextWord) ||
                         (deleting && (event->matches(QKeySequence::Delete) ||
                                       event->matches(QKeySequence::DeleteEndOfWord)));
    const bool backward =
        event->matches(QKeySequence::MoveToPreviousChar) ||
        event->matches(QKeySequence::SelectPreviousChar) ||
        event->matches(QKeySequence::MoveToPreviousWord) ||
        event->matches(QKeySequence::SelectPreviousWord) ||
        (deleting && (plainBackspace || event->matches(QKeySequence::DeleteStartOfWord)));
    // Right and left step visually: only left-to-right lines are handled.
    const QTextBlock other = forward ? block.next() : block.previous();
    if ((!forward && !backward) || !other.isValid() || block.textDirection() != Qt::LeftToRight ||
        other.textDirection() != Qt::LeftToRight)
        return;
    const bool atEndBeforeBreak =
        position == block.position() + block.length() - 1 && startsOnScreenOnly(other);
    const bool atStartAfterBreak = position == block.position() && startsOnScreenOnly(block);
    if (forward ? !atEndBeforeBreak : !atStartAfterBreak)
        return;
    // To the break's other end; the key then does its usual work from there.
    cursor.setPosition(forward ? position + 1 : position - 1,
                       selecting ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

void PlainTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    m_sinceDoubleClick.start();
    m_doubleClickPosition = event->position().toPoint();
}

void PlainTextView::mousePressEvent(QMouseEvent* event)
{
    // The same test Qt makes for its own triple click.
    const QPoint position = event->position().toPoint();
    const bool tripleClick =
        event->button() == Qt::LeftButton && m_sinceDoubleClick.isValid() &&
        m_sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (position - m_doubleClickPosition).manhattanLength() <
            QGuiApplication::styleHints()->startDragDistance();
    m_sinceDoubleClick.invalidate();
    // Where the click went, before Qt's selection can scroll the view.
    const int clicked = tripleClick ? cursorForPosition(position).position() : -1;
    QPlainTextEdit::mousePressEvent(event);
    if (tripleClick)
        selectOnlyTheClickedLine(clicked);
}

void PlainTextView::selectOnlyTheClickedLine(int clicked)
{
    const QTextCursor selected = textCursor();
    const QTextBlock block = document()->findBlock(clicked);
    // Only Qt's own paragraph selection is narrowed or widened, and only
    // where a line separator breaks the paragraph or a break on screen only
    // runs the line on.
    if (!block.isValid() || !selected.hasSelection() ||
        selected.selectionStart() != block.position())
        return;
    // The line starts after the last line separator before the click, in
    // this paragraph or the ones before it that the line runs on from.
    int start = -1;
    QTextBlock before = block;
    for (int from = clicked - block.position() - 1;;) {
        const qsizetype separator =
            from >= 0 ? before.text().lastIndexOf(QChar::LineSeparator, from) : -1;
        if (separator >= 0) {
            start = before.position() + int(separator) + 1;
            break;
        }
        if (!startsOnScreenOnly(before)) {
            start = before.position();
            break;
        }
        before = before.previous();
        from = before.length() - 2;
    }
    // Like Qt's, the selection takes the line's break with it.
    int end = -1;
    QTextBlock after = block;
    for (int from = clicked - block.position();;) {
        const qsizetype separator = after.text().indexOf(QChar::LineSeparator, from);
        if (separator >= 0) {
            end = after.position() + int(separator) + 1;
            break;
        }
        const QTextBlock next = after.next();
        if (!startsOnScreenOnly(next)) {
            end = next.isValid() ? next.position() : selected.selectionEnd();
            break;
        }
        after = next;
        from = 0;
    }
    if (start == selected.selectionStart() && end == selected.selectionEnd())
        return;
    QTextCursor line(document());
    line.setPosition(start);
    line.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(line);
}

} // namespace vornik::panels
