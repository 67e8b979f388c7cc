#pragma once

#include <QString>

class QPlainTextEdit;

namespace vornik::panels {

// The text of a view as the user sees it, no character altered (the
// paragraph separators a QTextDocument keeps become line feeds again).
QString plainTextOf(const QPlainTextEdit* view);

// Replaces the whole text of a view as one step of its undo history, so that
// Undo brings back what the view held before (setPlainText would empty the
// history). The cursor goes to the start, as after setPlainText. Every place
// that puts a new text into a window's view goes through here.
void replaceWholeText(QPlainTextEdit* view, const QString& text);

} // namespace vornik::panels
