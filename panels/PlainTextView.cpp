#include "panels/PlainTextView.h"

#include <QMimeData>

namespace vornik::panels {

PlainTextView::PlainTextView(QWidget* parent) : QPlainTextEdit(parent) {}

void PlainTextView::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    textCursor().insertText(source->text());
    ensureCursorVisible();
}

} // namespace vornik::panels
