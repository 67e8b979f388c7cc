#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>

class QMimeData;

namespace vornik::panels {

// The window's text views. A pasted or dropped text goes straight into the
// document at the cursor, as one undoable edit; Qt's own way first builds a
// second document from the text and then copies it over, which takes more
// than twice as long on a large text (a 10 MiB paste: about 1.1 s instead of
// 0.5 s). Only plain text goes in, read once from the data: the data of the
// clipboard belongs to another program, which may quit at any moment and
// leave it with no formats at all, and Qt 6.4's own insertion crashes on
// such data.
//
// A copy, a cut or a drag offers the selection as plain text only: no HTML,
// Markdown or office document of the same words. Unless the view holds an
// encrypted text, the copy is plaintext: a secret copy (panels/SecretCopy.h).
class PlainTextView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PlainTextView(QWidget* parent = nullptr);

    // True while the view's text is not an encrypted text.
    bool holdsPlaintext() const;

signals:
    // A paste or a drop has put in a text that is now the view's whole text
    // (the view was empty, or all of it was selected); sent once the text is
    // in. An insertion into a text the view holds sends nothing.
    void wholeTextInserted(const QString& text);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A triple click selects the line under the pointer, as the user sees
    // it: Qt selects the paragraph, which in a large text holds many lines
    // (see insertTextInSlices), and in any text the lines that line
    // separators break.
    void selectOnlyTheClickedLine(int clicked);

    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPosition;
};

} // namespace vornik::panels
