#include "panels/PlainTextView.h"

#include "cipher/EncryptedText.h"
#include "panels/SecretCopy.h"
#include "panels/ViewText.h"

#include <QGuiApplication>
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
    // selectedText() keeps every character (no-break spaces too) and marks
    // line breaks with the paragraph and line separators.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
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
    // Only Qt's own paragraph selection is narrowed, and only where a line
    // separator breaks the paragraph.
    if (!block.isValid() || !selected.hasSelection() ||
        selected.selectionStart() != block.position())
        return;
    const QString text = block.text();
    const int offset = clicked - block.position();
    const int start = offset > 0 ? int(text.lastIndexOf(QChar::LineSeparator, offset - 1)) + 1 : 0;
    const qsizetype separator = text.indexOf(QChar::LineSeparator, offset);
    if (start == 0 && separator < 0)
        return;
    // Like Qt's, the selection takes the line's break with it.
    const int end = separator < 0 ? selected.selectionEnd() : block.position() + int(separator) + 1;
    QTextCursor line(document());
    line.setPosition(block.position() + start);
    line.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(line);
}

} // namespace vornik::panels
