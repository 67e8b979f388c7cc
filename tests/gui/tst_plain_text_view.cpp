// The window's text views paste plain text their own (faster) way, with the
// same result as Qt's: the same characters at the cursor, the selection
// replaced, one step to undo.

#include "panels/PlainTextView.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

using vornik::panels::plainTextOf;
using vornik::panels::PlainTextView;
using vornik::panels::replaceWholeText;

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
        // Large texts go in slices: none may split a CR LF pair or a
        // surrogate pair, or lose a line break at a slice's end.
        const QString filler(65535, QLatin1Char('a'));
        QTest::newRow("large: CR LF across a slice's end")
            << (filler + QStringLiteral("\r\n")).repeated(4);
        QTest::newRow("large: surrogate pair across a slice's end")
            << (filler + QStringLiteral("\U0001F600")).repeated(4);
        QTest::newRow("large: one line") << QString(300000, QLatin1Char('b'));
        QTest::newRow("large: short lines")
            << QStringLiteral("line of words\n\r\n\r").repeated(30000);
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
        // A large text keeps fewer paragraphs (see groupsTheLinesOfALargeText).
        if (pasted.size() <= 64 * 1024)
            QCOMPARE(view.document()->blockCount(), reference.document()->blockCount());

        view.undo();
        QCOMPARE(plainTextOf(&view), QStringLiteral("before SELECTED after"));
    }

    // A large whole text goes in as one step of the undo history, as a small
    // one does, and only when whole does the view tell of the change.
    void replacesALargeTextInOneStep()
    {
        PlainTextView view;
        const QString before = QStringLiteral("what the view held before\n").repeated(10000);
        view.setPlainText(before);
        int changes = 0;
        connect(view.document(), &QTextDocument::contentsChange, this, [&] { ++changes; });
        const QString large = QStringLiteral("a line of the large text\n").repeated(20000);
        replaceWholeText(&view, large);
        QCOMPARE(plainTextOf(&view), large);
        QCOMPARE(changes, 1);
        QCOMPARE(view.textCursor().position(), 0);
        view.undo();
        QCOMPARE(plainTextOf(&view), before);
        view.redo();
        QCOMPARE(plainTextOf(&view), large);
    }

    // A large text of short lines goes in as few paragraphs, its line feeds
    // as line separators, and the view shows the same lines.
    void groupsTheLinesOfALargeText()
    {
        PlainTextView view;
        view.setLineWrapMode(QPlainTextEdit::NoWrap);
        const QString line = QStringLiteral("a line of the large text");
        const QString large = (line + QLatin1Char('\n')).repeated(20000);
        replaceWholeText(&view, large);
        QCOMPARE(plainTextOf(&view), large);
        QVERIFY2(view.document()->blockCount() <= large.size() / 4096 + 2,
                 qPrintable(QString::number(view.document()->blockCount())));

        const QTextBlock block = view.document()->findBlock(large.size() / 2);
        view.document()->documentLayout()->blockBoundingRect(block); // lays it out
        const QString blockText = block.text();
        QVERIFY(block.layout()->lineCount() > 100);
        QCOMPARE(block.layout()->lineCount(), blockText.count(QChar::LineSeparator) + 1);
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine shown = block.layout()->lineAt(i);
            QCOMPARE(
                blockText.mid(shown.textStart(), shown.textLength()).remove(QChar::LineSeparator),
                line);
        }

        // Copying gives line feeds too.
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
        view.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString(blockText).replace(QChar::LineSeparator, QLatin1Char('\n')));
    }

    // A triple click selects the clicked line with its line break, as Qt's
    // does in a text of short paragraphs, also where a paragraph holds many
    // lines: a large text's, or lines that a line separator breaks.
    void tripleClickSelectsTheLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("paragraphs") << QStringLiteral("one\ntwo\nthree") << QStringLiteral("two\n");
        QTest::newRow("line separators")
            << QStringLiteral("one") + QChar(QChar::LineSeparator) + QStringLiteral("two") +
                   QChar(QChar::LineSeparator) + QStringLiteral("three")
            << QStringLiteral("two\n");
        QTest::newRow("the last line of a paragraph")
            << QStringLiteral("one") + QChar(QChar::LineSeparator) + QStringLiteral("two\nthree")
            << QStringLiteral("two\n");
        QString large;
        for (int i = 0; i < 20000; ++i)
            large += QStringLiteral("line %1 of a large text\n").arg(i);
        QTest::newRow("large text") << large << QStringLiteral("line 10001 of a large text\n");
    }

    void tripleClickSelectsTheLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        PlainTextView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        replaceWholeText(&view, text);
        QTextCursor cursor(view.document());
        cursor.setPosition(int(plainTextOf(&view).indexOf(line)) + 2);
        view.setTextCursor(cursor);
        view.centerCursor();
        const QPoint point = view.cursorRect(cursor).center();
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
        QString selected = view.textCursor().selectedText();
        selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
            .replace(QChar::LineSeparator, QLatin1Char('\n'));
        QCOMPARE(selected, line);
    }

    // A large text goes in (and the old one out) in slices with turns of the
    // event loop between them (every 25 ms): the event loop is never kept for
    // more than a small part of the whole insert. Its speed is measured by
    // bench/text-views; this holds at any speed.
    void aLargeInsertKeepsTheEventLoopForASliceAtATime()
    {
        // Every CR LF is a paragraph of its own: the slowest text to insert.
        const QString text = QStringLiteral("a short line\r\n").repeated(250'000);
        PlainTextView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setPlainText(text.left(1'000'000)); // an old text that goes out in slices too

        QElapsedTimer clock;
        QList<qint64> turns; // when the event loop turned, from the start
        QTimer turn;
        connect(&turn, &QTimer::timeout, this, [&] { turns << clock.elapsed(); });
        turn.start(0);
        clock.start();
        replaceWholeText(&view, text);
        const qint64 whole = clock.elapsed();
        turn.stop();
        QCOMPARE(plainTextOf(&view), QString(text).replace(QStringLiteral("\r\n"), "\n"));

        turns << whole;
        qint64 longest = 0;
        qint64 previous = 0;
        for (const qint64 at : std::as_const(turns)) {
            longest = std::max(longest, at - previous);
            previous = at;
        }
        qInfo("%lld ms in all, %lld turns, at most %lld ms between two", whole,
              qlonglong(turns.size() - 1), longest);
        QVERIFY2(turns.size() - 1 >= 4, qPrintable(QString::number(turns.size() - 1)));
        QVERIFY2(longest * 3 <= whole, qPrintable(QString::number(longest)));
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
