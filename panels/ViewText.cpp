#include "panels/ViewText.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace vornik::panels {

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
    QTextCursor cursor(view->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // insertText with an empty text removes the selection, as wanted.
    cursor.insertText(text);
    cursor.endEditBlock();
    view->moveCursor(QTextCursor::Start);
}

} // namespace vornik::panels
