// A text view that wraps at word boundaries switches to wrapping anywhere
// while its text holds a very long run of letters and digits, and back when
// the whole text is replaced by one without.

#include "panels/LongLineWrapGuard.h"
#include "panels/ViewText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>

using vornik::panels::LongLineWrapGuard;

namespace {

QString run(int length)
{
    QString text(length, QLatin1Char('A'));
    for (int i = 0; i < length; i += 7)
        text[i] = QLatin1Char('a' + i % 26);
    return text;
}

} // namespace

class TestLongLineWrap : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_view = std::make_unique<QPlainTextEdit>();
        m_view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_view->resize(300, 200);
        new LongLineWrapGuard(m_view.get());
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() { m_view.reset(); }

    void modeFollowsTheLongestRun_data()
    {
        const int limit = LongLineWrapGuard::longestWrappedRun;
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anywhere");
        QTest::newRow("prose") << QStringLiteral("a few words\nof prose") << false;
        QTest::newRow("run at the limit") << run(limit) << false;
        QTest::newRow("run beyond the limit") << run(limit + 1) << true;
        QTest::newRow("long run after prose lines")
            << QStringLiteral("words\n").repeated(50) + run(5 * limit) << true;
        QTest::newRow("long text of short runs")
            << QStringLiteral("word ").repeated(4 * limit) << false;
        QTest::newRow("encrypted text in lines")
            << (QStringLiteral("Salted_n\n") + (run(64) + QLatin1Char('\n')).repeated(200))
            << false;
        // Base64 offers a break at every "/", punctuation anywhere.
        QTest::newRow("long run with slashes")
            << (run(40) + QLatin1Char('/')).repeated(limit) << false;
        QTest::newRow("long run with dashes")
            << (run(40) + QLatin1Char('-')).repeated(limit) << false;
    }

    void modeFollowsTheLongestRun()
    {
        QFETCH(QString, text);
        QFETCH(bool, anywhere);
        m_view->setPlainText(text);
        QCOMPARE(m_view->wordWrapMode(),
                 anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        // The same when the window's views put the text in: they tell the
        // guard what the text holds.
        m_view->setPlainText(anywhere ? QStringLiteral("prose") : run(2 * limit()));
        vornik::panels::replaceWholeText(m_view.get(), text);
        QCOMPARE(m_view->wordWrapMode(),
                 anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    void pastedRunSwitchesAndANewTextSwitchesBack()
    {
        m_view->setPlainText(QStringLiteral("prose before "));
        m_view->moveCursor(QTextCursor::End);
        m_view->insertPlainText(run(3 * LongLineWrapGuard::longestWrappedRun));
        QCOMPARE(m_view->wordWrapMode(), QTextOption::WrapAnywhere);
        // Typing elsewhere keeps it; a new whole text without a long run ends it.
        m_view->moveCursor(QTextCursor::Start);
        m_view->insertPlainText(QStringLiteral("more "));
        QCOMPARE(m_view->wordWrapMode(), QTextOption::WrapAnywhere);
        m_view->setPlainText(QStringLiteral("short again"));
        QCOMPARE(m_view->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // Only the neighbourhood of a change is read, yet a run that the change
    // joins or lengthens is seen, however long the rest of the line is.
    void runsMadeByAChange_data()
    {
        const int limit = LongLineWrapGuard::longestWrappedRun;
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<bool>("anywhere");
        QTest::newRow("two halves joined")
            << run(limit / 2 + 1) + QStringLiteral("|") + run(limit / 2 + 1) << QString() << true;
        QTest::newRow("short run after a long line of words")
            << QStringLiteral("word ").repeated(20 * limit) << run(limit) << false;
        QTest::newRow("run lengthened at the end of a long line")
            << QStringLiteral("word ").repeated(20 * limit) + run(limit) << QStringLiteral("x")
            << true;
        QTest::newRow("run joined by an inserted run")
            << QStringLiteral("word ") + run(limit / 2 + 1) << run(limit / 2 + 1) << true;
        QTest::newRow("large text with a run inserted")
            << QStringLiteral("prose ") << QStringLiteral("word ").repeated(20'000) + run(limit + 1)
            << true;
        QTest::newRow("large text of words inserted")
            << QStringLiteral("prose ") << QStringLiteral("word ").repeated(20'000) << false;
    }

    void runsMadeByAChange()
    {
        QFETCH(QString, before);
        QFETCH(QString, inserted);
        QFETCH(bool, anywhere);
        // Inserted as Qt does, and as the window's views do, telling the
        // guard what the inserted text holds.
        for (const bool byTheViews : {false, true}) {
            m_view->setPlainText(before);
            QCOMPARE(m_view->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
            QTextCursor cursor(m_view->document());
            if (inserted.isEmpty()) {
                // Deleting the bar between the two halves joins them.
                cursor.setPosition(int(before.indexOf(QLatin1Char('|'))));
                cursor.deleteChar();
            } else {
                cursor.movePosition(QTextCursor::End);
                if (byTheViews)
                    vornik::panels::insertTextInSlices(m_view.get(), cursor, inserted);
                else
                    cursor.insertText(inserted);
            }
            QCOMPARE(m_view->wordWrapMode(), anywhere ? QTextOption::WrapAnywhere
                                                      : QTextOption::WrapAtWordBoundaryOrAnywhere);
        }
    }

    // Over a run, wrapping anywhere breaks where word-boundary wrapping would:
    // the user sees the same lines.
    void aRunWrapsAsBefore()
    {
        const QString text = run(20 * LongLineWrapGuard::longestWrappedRun);
        m_view->setPlainText(text);
        QCOMPARE(m_view->wordWrapMode(), QTextOption::WrapAnywhere);
        QCoreApplication::processEvents();
        const int anywhereLines = m_view->document()->firstBlock().layout()->lineCount();

        QPlainTextEdit plain;
        plain.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        plain.resize(m_view->size());
        plain.setPlainText(text);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QCoreApplication::processEvents();
        QVERIFY(anywhereLines > 1);
        QCOMPARE(plain.document()->firstBlock().layout()->lineCount(), anywhereLines);
    }

private:
    static int limit() { return LongLineWrapGuard::longestWrappedRun; }

    std::unique_ptr<QPlainTextEdit> m_view;
};

QTEST_MAIN(TestLongLineWrap)
#include "tst_long_line_wrap.moc"
