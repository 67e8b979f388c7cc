#include "panels/PlainTextView.h"

#include "cipher/PipelineResult.h"
#include "panels/ViewText.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

namespace vornik::panels {

namespace {

// A copy of plaintext; the class is how the application knows its own
// secret copies from whatever else the clipboard holds.
class SecretTextMimeData : public QMimeData
{
    Q_OBJECT
};

} // namespace

PlainTextView::PlainTextView(QWidget* parent) : QPlainTextEdit(parent) {}

QString PlainTextView::passwordManagerHintFormat()
{
    return QStringLiteral("x-kde-passwordManagerHint");
}

QByteArray PlainTextView::secretHint()
{
    return QByteArrayLiteral("secret");
}

bool PlainTextView::isSecretCopy(const QMimeData* data)
{
    return qobject_cast<const SecretTextMimeData*>(data) != nullptr;
}

bool PlainTextView::holdsPlaintext() const
{
    // The first line is enough to tell: an encrypted text begins with "Salted".
    return !cipher::hasSaltedPrefix(document()->firstBlock().text());
}

QMimeData* PlainTextView::createMimeDataFromSelection() const
{
    // selectedText() keeps every character (no-break spaces too) and marks
    // line breaks with the paragraph and line separators.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // The text first: a program that takes the first format takes the text.
    QMimeData* copy = holdsPlaintext() ? new SecretTextMimeData : new QMimeData;
    copy->setText(text);
    if (isSecretCopy(copy))
        copy->setData(passwordManagerHintFormat(), secretHint());
    return copy;
}

void PlainTextView::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The text is taken first: the clipboard may change while a large text
    // goes in.
    const QString text = source->text();
    QTextCursor cursor = textCursor();
    insertTextInSlices(this, cursor, text);
    ensureCursorVisible();
}

} // namespace vornik::panels

#include "PlainTextView.moc"
