#include "panels/ViewText.h"

#include "panels/LongLineWrapGuard.h"

#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace vornik::panels {

namespace {

// About 5 ms of inserting each; the event loop turns when 25 ms have gone.
constexpr qsizetype sliceLength = 64 * 1024;
constexpr qint64 millisecondsBetweenTurns = 25;
// A large text keeps a paragraph break about this often; see TextWriter.
constexpr qsizetype groupedParagraphLength = 4 * 1024;

// Marks in the character format of what a view holds. A paragraph separator
// with the first is a break on screen only; a line separator with the second
// was in the text itself (the others stand for its line feeds).
constexpr int onScreenOnlyProperty = QTextFormat::UserProperty + 1;
constexpr int literalLineSeparatorProperty = QTextFormat::UserProperty + 2;

constexpr char16_t lineSeparator = QChar::LineSeparator;
constexpr char16_t paragraphSeparator = QChar::ParagraphSeparator;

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

// Writes a text at a cursor, slice by slice.
//
// Qt gives every paragraph of a document its own block: bookkeeping that
// makes inserting a text of many short lines slow (a third of a second for
// the 218,000 lines of a 14 MB encrypted text), and a text layout of about
// 270 bytes each that the view makes for every paragraph whenever its width
// changes (the scroll bar coming up is enough: 57 MiB for that text). A
// large text therefore goes in with most of its line feeds as line
// separators (U+2028), which break the line just as a paragraph break does,
// and a paragraph break at the first line feed after every
// groupedParagraphLength characters. CR LF and a lone CR stay as they are:
// Qt makes each one paragraph break.
//
// Qt also lays out a paragraph whole, whatever of it is on screen: one line
// of 5 MiB froze the window for seconds and took a quarter of a gibibyte. A
// line of a large text therefore gets a paragraph break marked as on screen
// only after a space once the line has run groupedParagraphLength characters
// since its start or its last such break, or anywhere (never inside a
// surrogate pair or before a combining mark) at twice that.
//
// A line separator of the text itself is marked, so that reading the view
// gives it back rather than a line feed.
class TextWriter
{
public:
    TextWriter(QTextCursor& cursor, bool large)
        : m_cursor(cursor), m_large(large), m_plain(typedFormat(cursor.charFormat())),
          m_onScreenOnly(m_plain), m_literalLineSeparator(m_plain)
    {
        m_onScreenOnly.setProperty(onScreenOnlyProperty, true);
        m_literalLineSeparator.setProperty(literalLineSeparatorProperty, true);
    }

    void write(QString slice)
    {
        QChar* const characters = slice.data();
        qsizetype pieceStart = 0;
        for (qsizetype i = 0; i < slice.size(); ++i) {
            const QChar c = characters[i];
            if (c == u'\r' || c == paragraphSeparator) {
                m_sinceParagraph = m_sinceLine = 0;
            } else if (c == u'\n') {
                if (!m_large || m_previous == u'\r' || m_sinceParagraph >= groupedParagraphLength) {
                    m_sinceParagraph = 0;
                } else {
                    characters[i] = QChar(lineSeparator);
                    ++m_sinceParagraph;
                }
                m_sinceLine = 0;
            } else if (c == lineSeparator) {
                insertPiece(slice, pieceStart, i);
                m_cursor.insertText(QString(c), m_literalLineSeparator);
                pieceStart = i + 1;
                ++m_sinceParagraph;
                m_sinceLine = 0;
            } else {
                if (m_large && breaksBefore(c)) {
                    insertPiece(slice, pieceStart, i);
                    m_cursor.insertBlock(m_cursor.blockFormat(), m_onScreenOnly);
                    pieceStart = i;
                    m_sinceParagraph = m_sinceLine = 0;
                }
                ++m_sinceParagraph;
                ++m_sinceLine;
            }
            m_previous = characters[i];
            m_run = LongLineWrapGuard::continuesRun(c) ? m_run + 1 : 0;
            m_holdsLongRun = m_holdsLongRun || m_run > LongLineWrapGuard::longestWrappedRun;
        }
        insertPiece(slice, pieceStart, slice.size());
    }

    // Whether what was written holds a run of letters and digits too long
    // to wrap at word boundaries (see LongLineWrapGuard).
    bool holdsLongRun() const { return m_holdsLongRun; }

private:
    bool breaksBefore(QChar next) const
    {
        if (m_sinceLine < groupedParagraphLength || next.isLowSurrogate() || next.isMark() ||
            m_previous == lineSeparator)
            return false;
        const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
        return (isBlank(m_previous) && !isBlank(next)) || m_sinceLine >= 2 * groupedParagraphLength;
    }

    void insertPiece(const QString& slice, qsizetype from, qsizetype to)
    {
        if (to > from)
            m_cursor.insertText(
                from == 0 && to == slice.size() ? slice : slice.sliced(from, to - from), m_plain);
    }

    QTextCursor& m_cursor;
    const bool m_large;
    const QTextCharFormat m_plain;
    QTextCharFormat m_onScreenOnly;
    QTextCharFormat m_literalLineSeparator;
    // Characters since the last paragraph break, and since the last line
    // break of any kind.
    qsizetype m_sinceParagraph = 0;
    qsizetype m_sinceLine = 0;
    QChar m_previous;
    int m_run = 0;
    bool m_holdsLongRun = false;
};

} // namespace

bool startsOnScreenOnly(const QTextBlock& block)
{
    return block.isValid() && block.blockNumber() > 0 &&
           block.charFormat().hasProperty(onScreenOnlyProperty);
}

bool carriesMarks(const QTextCharFormat& format)
{
    return format.hasProperty(onScreenOnlyProperty) ||
           format.hasProperty(literalLineSeparatorProperty);
}

QTextCharFormat typedFormat(const QTextCharFormat& format)
{
    QTextCharFormat typed = format;
    typed.clearProperty(onScreenOnlyProperty);
    typed.clearProperty(literalLineSeparatorProperty);
    return typed;
}

QString textOf(const QTextDocument* document, int from, int to)
{
    if (!document)
        return {};
    const int documentEnd = document->characterCount() - 1;
    from = std::clamp(from, 0, documentEnd);
    to = std::clamp(to, from, documentEnd);
    QString text;
    if (from == 0 && to == documentEnd) {
        text = document->toRawText();
    } else {
        QTextCursor range(const_cast<QTextDocument*>(document));
        range.setPosition(from);
        range.setPosition(to, QTextCursor::KeepAnchor);
        // selectedText() keeps every character (no-break spaces too) and
        // marks paragraph breaks with U+2029, as toRawText() does.
        text = range.selectedText();
    }
    // Which of the document's formats carry a mark, by their index: most
    // documents have none, and then nothing more is read. Otherwise one walk
    // over the blocks and their fragments, in order, finds where, in the
    // text, the breaks on screen only and the text's own line separators are
    // (comparing indices: a text of many short paragraphs has 150,000).
    const QList<QTextFormat> formats = document->allFormats();
    std::vector<bool> breaksOnScreenOnly(size_t(formats.size()));
    std::vector<bool> keepsLineSeparators(size_t(formats.size()));
    bool anyMark = false;
    for (qsizetype index = 0; index < formats.size(); ++index) {
        breaksOnScreenOnly[size_t(index)] = formats[index].hasProperty(onScreenOnlyProperty);
        keepsLineSeparators[size_t(index)] =
            formats[index].hasProperty(literalLineSeparatorProperty);
        anyMark =
            anyMark || breaksOnScreenOnly[size_t(index)] || keepsLineSeparators[size_t(index)];
    }
    const auto marked = [](const std::vector<bool>& marks, int index) {
        return index >= 0 && size_t(index) < marks.size() && marks[size_t(index)];
    };
    QList<qsizetype> onScreenOnly;
    QList<qsizetype> ownLineSeparators;
    for (QTextBlock block = anyMark ? document->findBlock(from) : QTextBlock();
         block.isValid() && block.position() <= to; block = block.next()) {
        const int separator = block.position() - 1;
        if (separator >= from && separator < to && block.blockNumber() > 0 &&
            marked(breaksOnScreenOnly, block.charFormatIndex()))
            onScreenOnly << separator - from;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!marked(keepsLineSeparators, piece.charFormatIndex()))
                continue;
            const int start = std::max(from, piece.position());
            const int end = std::min(to, piece.position() + piece.length());
            for (int at = start; at < end; ++at) {
                if (text.at(at - from) == lineSeparator)
                    ownLineSeparators << at - from;
            }
        }
    }
    // A view keeps Return as a paragraph separator and Shift+Return as a
    // line separator; both are the line break the user sees.
    QChar* const characters = text.data();
    if (onScreenOnly.isEmpty() && ownLineSeparators.isEmpty()) {
        // Most texts: one pass the compiler can vectorise.
        char16_t* const codes = reinterpret_cast<char16_t*>(characters);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = codes[i];
            codes[i] = c == paragraphSeparator || c == lineSeparator ? u'\n' : c;
        }
        return text;
    }
    qsizetype kept = 0;
    auto nextOnScreenOnly = onScreenOnly.cbegin();
    auto nextOwn = ownLineSeparators.cbegin();
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = characters[i];
        if (c == paragraphSeparator) {
            if (nextOnScreenOnly != onScreenOnly.cend() && *nextOnScreenOnly == i) {
                ++nextOnScreenOnly;
                continue;
            }
            c = QLatin1Char('\n');
        } else if (c == lineSeparator) {
            if (nextOwn != ownLineSeparators.cend() && *nextOwn == i)
                ++nextOwn;
            else
                c = QLatin1Char('\n');
        }
        characters[kept++] = c;
    }
    text.truncate(kept);
    return text;
}

QString plainTextOf(const QPlainTextEdit* view)
{
    if (!view)
        return {};
    const QTextDocument* document = view->document();
    return textOf(document, 0, document->characterCount() - 1);
}

std::unique_ptr<QTextDocument> printableCopyOf(const QTextDocument& document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    QList<int> breaks;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        if (startsOnScreenOnly(block))
            breaks << block.position() - 1;
    }
    // From the end, so that the positions still to remove stay where they were.
    QTextCursor cursor(copy.get());
    for (auto at = breaks.crbegin(); at != breaks.crend(); ++at) {
        cursor.setPosition(*at);
        cursor.deleteChar();
    }
    return copy;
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
        cursor.beginEditBlock();
        TextWriter writer(cursor, false);
        if (text.isEmpty()) {
            cursor.removeSelectedText();
        } else {
            writer.write(text);
            LongLineWrapGuard::noteNextInsertion(view, writer.holdsLongRun());
        }
        cursor.endEditBlock();
        return;
    }
    // The document tells its layout and the view about the change only when
    // the edit block ends, so the view must not paint the half-built text.
    const QPointer<QPlainTextEdit> guarded(view);
    const bool updatesWereEnabled = view->updatesEnabled();
    view->setUpdatesEnabled(false);
    QElapsedTimer sinceTurn;
    const auto turn = [&] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceTurn.start();
    };
    const auto turnWhenDue = [&] {
        if (sinceTurn.elapsed() >= millisecondsBetweenTurns)
            turn();
    };
    // A turn first: what came before (reading a run's result, say) has kept
    // the event loop for a while already.
    turn();
    if (!guarded || cursor.isNull()) {
        if (guarded)
            guarded->setUpdatesEnabled(updatesWereEnabled);
        return;
    }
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
    TextWriter writer(cursor, true);
    for (qsizetype start = 0; start < text.size() && !cursor.isNull();) {
        const qsizetype end = sliceEnd(text, start);
        writer.write(text.sliced(start, end - start));
        start = end;
        if (start < text.size())
            turnWhenDue();
    }
    if (!text.isEmpty() && !cursor.isNull())
        LongLineWrapGuard::noteNextInsertion(guarded, writer.holdsLongRun());
    cursor.endEditBlock();
    if (guarded)
        guarded->setUpdatesEnabled(updatesWereEnabled);
}

} // namespace vornik::panels
