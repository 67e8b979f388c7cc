#pragma once

#include <memory>
#include <QString>

class QPlainTextEdit;
class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace vornik::panels {

// The text of a view as the user sees it, no character altered (the
// paragraph separators a QTextDocument keeps become line feeds again, and
// the breaks a very long line gets on screen only are left out).
QString plainTextOf(const QPlainTextEdit* view);

// The same for the characters from..to of a document (a selection).
QString textOf(const QTextDocument* document, int from, int to);

// Replaces the whole text of a view as one step of its undo history, so that
// Undo brings back what the view held before (setPlainText would empty the
// history). The cursor goes to the start, as after setPlainText. Every place
// that puts a new text into a window's view goes through here.
void replaceWholeText(QPlainTextEdit* view, const QString& text);

// Inserts the text at the cursor of the view's document, in place of its
// selection, as one step of the undo history. A large text goes in slices
// with turns of the event loop between them, so that the window keeps
// painting (a 14 MB text takes the best part of a second to insert); user
// input waits until the text is in, so nothing can edit the view or start a
// command half way, and the view shows its new text only when it is whole.
// Most line feeds of a large text become line separators, which the view
// shows as the same line breaks at a fraction of the memory, and a line of a
// large text longer than a few thousand characters is broken on screen
// (see startsOnScreenOnly); plainTextOf gives the text as it went in. The
// cursor ends after the inserted text, as after QTextCursor::insertText.
void insertTextInSlices(QPlainTextEdit* view, QTextCursor& cursor, const QString& text);

// True when the paragraph break before the block only shows a very long line
// in parts: Qt lays out a paragraph whole, which for one line of 5 MiB takes
// seconds and a quarter of a gibibyte. Such a break is never read, copied,
// saved or printed; the two blocks are one line of the text.
bool startsOnScreenOnly(const QTextBlock& block);

// The format for what the user types at a place whose format carries one of
// the marks above: the same without the marks, so that a typed line break is
// a line break of the text.
QTextCharFormat typedFormat(const QTextCharFormat& format);
bool carriesMarks(const QTextCharFormat& format);

// A copy of the document for printing, with the on-screen-only breaks
// removed, so that the printer wraps the long line as it wraps any other.
std::unique_ptr<QTextDocument> printableCopyOf(const QTextDocument& document);

} // namespace vornik::panels
