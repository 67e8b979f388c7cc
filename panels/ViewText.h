#pragma once

#include <QString>

class QPlainTextEdit;
class QTextCursor;

namespace vornik::panels {

// The text of a view as the user sees it, no character altered (the
// paragraph separators a QTextDocument keeps become line feeds again).
QString plainTextOf(const QPlainTextEdit* view);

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
// shows as the same line breaks at a fraction of the memory; plainTextOf
// gives line feeds again. The cursor ends after the inserted text, as after
// QTextCursor::insertText.
void insertTextInSlices(QPlainTextEdit* view, QTextCursor& cursor, const QString& text);

} // namespace vornik::panels
