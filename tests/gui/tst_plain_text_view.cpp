// The window's text views paste plain text their own (faster) way, with the
// same result as Qt's: the same characters at the cursor, the selection
// replaced, one step to undo.

#include "panels/PlainTextView.h"
#include "panels/TextPipeline.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

using vornik::panels::plainTextOf;
using vornik::panels::PlainTextView;

class TestPlainTextView : public QObject
{
    Q_OBJECT

private slots:
    void pastesAsQtDoes_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("words") << QStringLiteral("pasted words");
        QTest::newRow("lines") << QStringLiteral("one\ntwo\n\nfour\n");
        QTest::newRow("CR LF and CR") << QStringLiteral("one\r\ntwo\rthree");
        QTest::newRow("separators") << QStringLiteral("a") + QChar(QChar::LineSeparator) +
                                           QStringLiteral("b") + QChar(QChar::ParagraphSeparator) +
                                           QStringLiteral("c");
        QTest::newRow("no-break space, tab, euro")
            << QStringLiteral("a") + QChar(0x00A0) + QStringLiteral("\tb ") + QChar(0x20AC);
    }

    void pastesAsQtDoes()
    {
        QFETCH(QString, pasted);
        PlainTextView view;
        QPlainTextEdit reference;
        QGuiApplication::clipboard()->setText(pasted);
        for (QPlainTextEdit* edit : {static_cast<QPlainTextEdit*>(&view), &reference}) {
            edit->setPlainText(QStringLiteral("before SELECTED after"));
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(7);
            cursor.setPosition(15, QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
            edit->paste();
        }
        QCOMPARE(plainTextOf(&view), plainTextOf(&reference));
        QCOMPARE(view.textCursor().position(), reference.textCursor().position());
        QCOMPARE(view.document()->blockCount(), reference.document()->blockCount());

        view.undo();
        QCOMPARE(plainTextOf(&view), QStringLiteral("before SELECTED after"));
    }

    void leavesOtherDataAndReadOnlyViewsToQt()
    {
        PlainTextView view;
        view.setPlainText(QStringLiteral("kept"));
        auto* image = new QMimeData;
        image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        QGuiApplication::clipboard()->setMimeData(image);
        view.paste();
        QCOMPARE(plainTextOf(&view), QStringLiteral("kept"));

        QGuiApplication::clipboard()->setText(QStringLiteral(" more"));
        view.setReadOnly(true);
        view.paste();
        QCOMPARE(plainTextOf(&view), QStringLiteral("kept"));
    }
};

QTEST_MAIN(TestPlainTextView)
#include "tst_plain_text_view.moc"
