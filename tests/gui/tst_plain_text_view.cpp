// The window's text views paste plain text their own (faster) way, with the
// same result as Qt's: the same characters at the cursor, the selection
// replaced, one step to undo. A very long line is broken on screen only:
// whatever is read, copied or printed from the view is the text that went in.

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
using vornik::panels::startsOnScreenOnly;
using vornik::panels::textOf;

namespace {

constexpr QChar lineSeparator(QChar::LineSeparator);

// A text as a view gives it back: a carriage return, alone or before a line
// feed, and a paragraph separator become line feeds.
QString asReadBack(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
}

// Where the text before the document position ends in the text as read.
qsizetype textOffsetOf(const QTextDocument* document, int position)
{
    return textOf(document, 0, position).size();
}

// The first block after a break on screen only.
QTextBlock firstBlockOnScreenOnly(const QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (startsOnScreenOnly(block))
            return block;
    }
    return {};
}

// Words without a line break, about `length` characters.
QString longLine(int length)
{
    QString line;
    for (int i = 0; line.size() < length; ++i)
        line += QStringLiteral("word%1 ").arg(i % 977);
    return line;
}

} // namespace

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
        // Qt's own view reads its line separators as line feeds; this one
        // gives back the pasted text's own.
        const QString expected = QStringLiteral("before ") + asReadBack(pasted);
        QCOMPARE(plainTextOf(&view), expected + QStringLiteral(" after"));
        QCOMPARE(textOf(view.document(), 0, view.textCursor().position()), expected);
        // A large text keeps fewer paragraphs (see groupsTheLinesOfALargeText).
        if (pasted.size() <= 64 * 1024)
            QCOMPARE(view.document()->blockCount(), reference.document()->blockCount());

        view.undo();
        QCOMPARE(plainTextOf(&view), QStringLiteral("before SELECTED after"));
    }

    // A long line of a large text is broken on screen only, so that Qt never
    // lays out a paragraph of mebibytes; reading, copying (also across such
    // a break) and printing give the text back, and Undo takes it out whole.
    void readsBackWhatWentIn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("brokenOnScreen");
        const QString line = longLine(300'000);
        QTest::newRow("one long line") << line << true;
        QTest::newRow("one long run, no place to break")
            << QString(300'000, QLatin1Char('x')) << true;
        QString ownSeparators = line;
        for (int at = 4090; at < ownSeparators.size(); at += 10'007)
            ownSeparators[at] = lineSeparator;
        QTest::newRow("a long line holding its own U+2028") << ownSeparators << true;
        const QString lineEnds = line + QStringLiteral("\r\n") + line + QStringLiteral("\r") +
                                 line + QStringLiteral("\n");
        QTest::newRow("long lines ended by CR LF, CR and LF") << lineEnds << true;
        // The forced break falls after 8 Ki characters: where the line feeds
        // are here (they win), one character before them in the second.
        QTest::newRow("line breaks right at a break on screen")
            << (QString(8192, QLatin1Char('y')) + QLatin1Char('\n')).repeated(20) << false;
        QTest::newRow("line breaks right after a break on screen")
            << (QString(8193, QLatin1Char('y')) + QLatin1Char('\n')).repeated(20) << true;
        QTest::newRow("combining marks and surrogate pairs")
            << (QStringLiteral("e\u0301\U0001F600")).repeated(70'000) << true;
    }

    void readsBackWhatWentIn()
    {
        QFETCH(QString, text);
        QFETCH(bool, brokenOnScreen);
        const QString expected = asReadBack(text);
        PlainTextView view;
        view.setPlainText(QStringLiteral("before"));
        view.selectAll();
        QGuiApplication::clipboard()->setText(text);
        view.paste();
        const QTextDocument* document = view.document();
        QCOMPARE(plainTextOf(&view), expected);

        // No paragraph is left long, and none starts inside a character.
        QTextBlock broken;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QVERIFY2(block.length() <= 3 * 8192, qPrintable(QString::number(block.length())));
            if (!startsOnScreenOnly(block))
                continue;
            const QString shown = block.text();
            const QChar first = shown.isEmpty() ? QChar() : shown.front();
            QVERIFY(!first.isLowSurrogate() && !first.isMark());
            if (!broken.isValid())
                broken = block;
        }
        QCOMPARE(broken.isValid(), brokenOnScreen);

        view.selectAll();
        view.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        if (broken.isValid()) {
            // Twenty-one places in the view, twenty characters of the text,
            // none of the last row's surrogate pairs cut.
            QTextCursor across(view.document());
            across.setPosition(broken.position() - 9);
            across.setPosition(broken.position() + 12, QTextCursor::KeepAnchor);
            view.setTextCursor(across);
            view.copy();
            const qsizetype offset = textOffsetOf(document, broken.position() - 9);
            QCOMPARE(QGuiApplication::clipboard()->text(), expected.mid(offset, 20));
        }

        const std::unique_ptr<QTextDocument> printed = vornik::panels::printableCopyOf(*document);
        QVERIFY(!firstBlockOnScreenOnly(printed.get()).isValid());
        QCOMPARE(textOf(printed.get(), 0, printed->characterCount() - 1), expected);

        view.undo();
        QCOMPARE(plainTextOf(&view), QStringLiteral("before"));
    }

    // The two ends of a break on screen only are one place in the text: a
    // key that steps over or deletes one character does so there too, and
    // a line break typed where the text's marks would pass on to it is a
    // line break of the text.
    void keysAtABreakOnScreenOnly()
    {
        PlainTextView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString line = longLine(100'000);
        replaceWholeText(&view, line);
        const QTextDocument* document = view.document();
        const QTextBlock broken = firstBlockOnScreenOnly(document);
        QVERIFY(broken.isValid());
        const qsizetype at = textOffsetOf(document, broken.position());
        const auto offset = [&] { return textOffsetOf(document, view.textCursor().position()); };
        const auto placeAt = [&](int position) {
            QTextCursor cursor(view.document());
            cursor.setPosition(position);
            view.setTextCursor(cursor);
        };

        placeAt(broken.position() - 2);
        QTest::keyClick(&view, Qt::Key_Right);
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(offset(), at + 1);
        QTest::keyClick(&view, Qt::Key_Left);
        QTest::keyClick(&view, Qt::Key_Left);
        QCOMPARE(offset(), at - 1);
        QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
        const QTextCursor selection = view.textCursor();
        QCOMPARE(textOf(document, selection.selectionStart(), selection.selectionEnd()),
                 line.mid(at - 1, 2));

        // A word at a time, from either end of the break.
        placeAt(broken.position() - 1);
        QTest::keyClick(&view, Qt::Key_Right, Qt::ControlModifier);
        QVERIFY2(offset() > at, qPrintable(QString::number(offset() - at)));
        placeAt(broken.position());
        QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
        QVERIFY2(offset() < at, qPrintable(QString::number(offset() - at)));

        placeAt(broken.position() - 1);
        QTest::keyClick(&view, Qt::Key_Delete);
        QString expected = QString(line).remove(at, 1);
        QCOMPARE(plainTextOf(&view), expected);
        placeAt(firstBlockOnScreenOnly(document).position());
        QTest::keyClick(&view, Qt::Key_Backspace);
        expected.remove(at - 1, 1);
        QCOMPARE(plainTextOf(&view), expected);

        // A part of the line emptied, then Return in it.
        const QTextBlock part = firstBlockOnScreenOnly(document);
        const qsizetype partAt = textOffsetOf(document, part.position());
        const int partLength = part.length() - 1;
        QTextCursor emptied(view.document());
        emptied.setPosition(part.position());
        emptied.setPosition(part.position() + partLength, QTextCursor::KeepAnchor);
        view.setTextCursor(emptied);
        QTest::keyClick(&view, Qt::Key_Delete);
        QTest::keyClick(&view, Qt::Key_Return);
        expected.replace(partAt, partLength, QStringLiteral("\n"));
        QCOMPARE(plainTextOf(&view), expected);

        // Return and Shift+Return after a line separator of the text.
        replaceWholeText(&view, QStringLiteral("a") + lineSeparator + QStringLiteral("b"));
        placeAt(2);
        QTest::keyClick(&view, Qt::Key_Return);
        QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(plainTextOf(&view), QStringLiteral("a") + lineSeparator + QStringLiteral("\n\nb"));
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
            << QStringLiteral("one") + lineSeparator + QStringLiteral("two") + lineSeparator +
                   QStringLiteral("three")
            << QStringLiteral("two") + lineSeparator;
        QTest::newRow("the last line of a paragraph")
            << QStringLiteral("one") + lineSeparator + QStringLiteral("two\nthree")
            << QStringLiteral("two\n");
        QString large;
        for (int i = 0; i < 20000; ++i)
            large += QStringLiteral("line %1 of a large text\n").arg(i);
        QTest::newRow("large text") << large << QStringLiteral("line 10001 of a large text\n");
        const QString longOne = longLine(40'000) + QStringLiteral("CLICKED ") + longLine(40'000);
        QTest::newRow("a long line broken on screen")
            << QStringLiteral("before\n") + longOne + QStringLiteral("\nafter")
            << longOne + QLatin1Char('\n');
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
        const QString clicked =
            line.contains(QStringLiteral("CLICKED")) ? QStringLiteral("CLICKED") : line.chopped(1);
        cursor.setPosition(int(view.document()->toRawText().indexOf(clicked)) + 2);
        view.setTextCursor(cursor);
        view.centerCursor();
        const QPoint point = view.cursorRect(cursor).center();
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
        const QTextCursor selected = view.textCursor();
        QCOMPARE(textOf(view.document(), selected.selectionStart(), selected.selectionEnd()), line);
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
