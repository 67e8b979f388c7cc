/*
 * Runs the application's Print command and measures the PDF it writes with the external tools
 * pdftotext and pdfinfo. A printing test fills the destination text view, points the shared
 * printer at a file in a temporary folder, calls print(), then accepts or rejects the panel, which
 * it finds by object name under the main window. The printer must be set up before print() is
 * called, and results are read as soon as accept() or reject() returns. The checks cover page
 * geometry, status bar messages, the printer's layout and the file's permissions.
 */
#include "app/ApplicationController.h"
#include "app/PrintCommand.h"
#include "panels/MessageSheets.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using vornik::app::ApplicationController;
using vornik::app::PrintCommand;

namespace {

// One word of a page as pdftotext measures it, in points from the page's
// top-left corner.
struct WordBox
{
    QString word;
    QRectF box;
};

struct MeasuredPage
{
    QSizeF size;
    QList<WordBox> words;
};

// The first page of a PDF file, through `pdftotext -bbox`.
std::optional<MeasuredPage> measureFirstPage(const QString& pdf)
{
    // Gives nullopt when the tool cannot be started, runs past 30 seconds, exits with an error or
    // reports no page size. A page without words is still a result, with an empty list.
    QProcess pdftotext;
    // The options limit the tool to page 1, and the final "-" sends its output to standard output,
    // which is read below.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                     QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return std::nullopt;
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());

    MeasuredPage page;
    const QRegularExpression pageSize(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    const QRegularExpressionMatch size = pageSize.match(html);
    if (!size.hasMatch())
        return std::nullopt;
    page.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());

    // Captures 1 to 4 are the box's corners and 5 the text as it stands in the markup. HTML
    // entities are not decoded, so words to be compared should hold no character that HTML
    // escapes.
    const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        page.words.append(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return page;
}

// Uniting with a null rectangle gives the other one, so the starting value does not pull the
// bounds to the page's corner. Boxes spanning 10 to 20 and 30 to 50 across give 10 to 50; an empty
// list gives a null rectangle.
QRectF boundsOf(const QList<WordBox>& words)
{
    QRectF bounds;
    for (const WordBox& word : words)
        bounds = bounds.united(word.box);
    return bounds;
}

} // namespace

// Printing the destination text, measured in the PDF it makes.
class tst_Printing : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no
    // printer settings or files pass from one to the next.
    void init();
    void cleanup();

    void printMenuItemHasItsShortcut();
    void confirmedPanelPrintsCentredWithNarrowMargins();
    void longTextGoesOnToMorePages();
    void cancelledPanelPrintsAndChangesNothing();
    void printedFileIsTheOwnersAlone_data();
    void printedFileIsTheOwnersAlone();
    void withoutThePrintModuleNothingIsPrinted();

private:
    // Points the shared printer at a PDF file on A4, as the panel's
    // "Print to File" does.
    QString printToFile(const QString& name);
    QPrintDialog* printPanel() const;

    std::unique_ptr<ApplicationController> m_controller;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_Printing::init()
{
    m_controller = std::make_unique<ApplicationController>(
        vornik::cipher::ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_controller->applicationDidFinishLaunching();
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
    m_folder = std::make_unique<QTemporaryDir>();
    // QTemporaryDir reports a failure through isValid() alone. A failed check in init() keeps the
    // test function from running.
    QVERIFY(m_folder->isValid());
}

void tst_Printing::cleanup()
{
    // The controller goes before the folder, since its printer may still be set to a file in
    // there.
    m_controller.reset();
    m_folder.reset();
}

QString tst_Printing::printToFile(const QString& name)
{
    // This is the printer that print() uses later, so what is set here reaches the panel and the
    // output.
    QPrinter* printer = m_controller->printCommand()->printer();
    const QString path = m_folder->filePath(name);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    // Set explicitly, so that the measured sizes do not depend on the machine's default paper.
    printer->setPageSize(QPageSize(QPageSize::A4));
    return path;
}

QPrintDialog* tst_Printing::printPanel() const
{
    // Null when no panel was opened, which the test without the print module relies on.
    return m_controller->mainWindow()->findChild<QPrintDialog*>(QStringLiteral("printPanel"));
}

void tst_Printing::printMenuItemHasItsShortcut()
{
    auto* item = m_controller->mainWindow()->findChild<QAction*>(QStringLiteral("printMenuItem"));
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    // Goes through the menu item instead of print(), so the action's connection is tested too. The
    // panel does not block: control comes back here while it is open.
    item->trigger();
    QPrintDialog* panel = printPanel();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->windowModality(), Qt::WindowModal);
    QCOMPARE(panel->parentWidget(), m_controller->mainWindow());
    // No output file was set in this test, so the panel is rejected and nothing goes to a real
    // printer.
    panel->reject();
}

void tst_Printing::confirmedPanelPrintsCentredWithNarrowMargins()
{
    // The middle line is the longest, so centring the block as a whole differs visibly from
    // centring each line by itself.
    m_controller->destinationTextView()->setPlainText(
        QStringLiteral("Salted\nA somewhat longer second line\nend"));
    const QString pdf = printToFile(QStringLiteral("centred.pdf"));

    m_controller->print();
    QPrintDialog* panel = printPanel();
    QVERIFY(panel);
    // The panel rewrites the page layout when it is confirmed; the margins
    // are set after it.
    panel->accept();

    // There is no waiting here: the file and the message must be in place when accept() returns.
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(m_controller->mainWindow()->statusBar()->currentMessage(),
             QStringLiteral("Printed the destination text to “centred.pdf”"));
    const QMarginsF margins =
        m_controller->printCommand()->printer()->pageLayout().margins(QPageLayout::Point);
    QCOMPARE(margins, QMarginsF(2.5, 2.5, 2.5, 2.5));
    QVERIFY(m_controller->printCommand()->placement().horizontallyCentred);
    QVERIFY(!m_controller->printCommand()->placement().verticallyCentred);

    const std::optional<MeasuredPage> page = measureFirstPage(pdf);
    QVERIFY(page);
    // A4 is 210 mm wide: 210 / 25.4 * 72 = 595.28, which rounds to 595.
    QCOMPARE(qRound(page->size.width()), 595); // A4 in points
    QStringList words;
    for (const WordBox& word : page->words)
        words << word.word;
    QCOMPARE(words.join(u' '), QStringLiteral("Salted A somewhat longer second line end"));

    // The first line starts at the top margin: its box begins within the
    // line's leading above the glyphs.
    const QRectF text = boundsOf(page->words);
    QVERIFY2(text.top() >= 2.5 - 0.5 && text.top() <= 2.5 + 2.0,
             qPrintable(QString::number(text.top())));
    // The block is as wide as its longest line and centred between the
    // left and right margins.
    const qreal centre = (text.left() + text.right()) / 2;
    // The side margins are equal, so the middle between them is the middle of the page, about
    // 297.6 points on A4.
    QVERIFY2(qAbs(centre - page->size.width() / 2) <= 1.0,
             qPrintable(QStringLiteral("%1 %2").arg(text.left()).arg(text.right())));
    // Every line begins at the block's left edge.
    for (const WordBox& word : page->words) {
        // These words each begin a line. Were the lines centred one by one, "Salted" and "end"
        // would start well to the right of the block's edge.
        if (word.word == QStringLiteral("Salted") || word.word == QStringLiteral("A") ||
            word.word == QStringLiteral("end"))
            QVERIFY(qAbs(word.box.left() - text.left()) <= 0.5);
    }
}

void tst_Printing::longTextGoesOnToMorePages()
{
    QStringList lines;
    // A line longer than the page's width, with nowhere to break it.
    lines << QString(400, u'x');
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    m_controller->destinationTextView()->setPlainText(lines.join(u'\n'));
    const QString pdf = printToFile(QStringLiteral("long.pdf"));

    m_controller->print();
    printPanel()->accept();

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString output = QString::fromUtf8(info.readAllStandardOutput());
    // The page count is taken from pdfinfo, since measureFirstPage() sees page 1 alone.
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(output);
    QVERIFY2(pages.hasMatch(), qPrintable(output));
    QVERIFY(pages.captured(1).toInt() > 1);

    const std::optional<MeasuredPage> first = measureFirstPage(pdf);
    QVERIFY(first);
    // The last line of the page ends above the bottom margin, and the long
    // line is all there, within the side margins.
    QVERIFY(boundsOf(first->words).bottom() <= first->size.height() - 2.5);
    // The unbreakable line has to be split over several rows, each measured as a word of its own.
    // No other word starts with x, so the sizes must add up to 400; a smaller sum means characters
    // were lost or moved off the first page.
    qsizetype crosses = 0;
    for (const WordBox& word : first->words) {
        if (word.word.startsWith(u'x')) {
            crosses += word.word.size();
            QVERIFY(word.box.left() >= 2.5 - 0.5);
            QVERIFY(word.box.right() <= first->size.width() - 2.5 + 0.5);
        }
    }
    QCOMPARE(crosses, 400);
}

void tst_Printing::cancelledPanelPrintsAndChangesNothing()
{
    m_controller->destinationTextView()->setPlainText(QStringLiteral("not to be printed"));
    const QString pdf = printToFile(QStringLiteral("cancelled.pdf"));
    // A copy by value, so later changes to the printer's layout do not reach it.
    const QPageLayout before = m_controller->printCommand()->printer()->pageLayout();

    m_controller->print();
    QPrintDialog* panel = printPanel();
    QVERIFY(panel);
    panel->reject();

    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(m_controller->mainWindow()->statusBar()->currentMessage(),
             QStringLiteral("Nothing was printed"));
    QVERIFY(m_controller->printCommand()->printer()->pageLayout().isEquivalentTo(before));
    // Margins and centring belong to a confirmed print; after a rejected panel the placement keeps
    // its initial state.
    QVERIFY(!m_controller->printCommand()->placement().horizontallyCentred);
}

void tst_Printing::printedFileIsTheOwnersAlone_data()
{
    QTest::addColumn<int>("oldMode"); // 0: no file there before
    // The modes are octal. Zero stands for the absence of an old file and skips the step that
    // creates one.
    QTest::newRow("new file") << 0;
    QTest::newRow("over a 0644 file") << 0644;
    QTest::newRow("over a 0666 file") << 0666;
}

void tst_Printing::printedFileIsTheOwnersAlone()
{
    QFETCH(int, oldMode);
    m_controller->destinationTextView()->setPlainText(QStringLiteral("the secret text"));
    const QString pdf = printToFile(QStringLiteral("printed.pdf"));
    const QByteArray name = QFile::encodeName(pdf);
    if (oldMode != 0) {
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file");
        old.close();
        // chmod() ignores the umask, so the old file has exactly the row's mode, whatever the
        // environment.
        QCOMPARE(::chmod(name.constData(), mode_t(oldMode)), 0);
    }

    m_controller->print();
    QVERIFY(printPanel());
    printPanel()->accept();

    struct stat status = {};
    QCOMPARE(::stat(name.constData(), &status), 0);
    // The mask drops the file type bits and keeps the permission, setuid, setgid and sticky bits:
    // 0100600 & 07777 is 0600.
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
    const std::optional<MeasuredPage> page = measureFirstPage(pdf);
    QVERIFY(page);
    // Three words show that the new text was printed and that nothing of the older file is left on
    // the page.
    QCOMPARE(page->words.size(), 3);
    QCOMPARE(page->words.first().word, QStringLiteral("the"));
}

// The printer lives in a module loaded at the first print; one that cannot be
// loaded fails the command as a printer that cannot be started does.
void tst_Printing::withoutThePrintModuleNothingIsPrinted()
{
    QMainWindow* window = m_controller->mainWindow();
    // Launching the application must not have loaded the printer yet.
    QVERIFY(!m_controller->printCommand()->hasPrinter());
    // A separate command with a module path in the empty temporary folder, where no such library
    // exists. It shares the main window, so a panel it opened would be found by printPanel().
    PrintCommand command(window, m_controller->destinationTextView(), m_controller->messageSheets(),
                         m_folder->filePath(QStringLiteral("libvornik_print.so")));
    QVERIFY(!command.printer());

    command.print();
    QVERIFY(!printPanel());
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("The destination text was not printed"));
    // The sheet may appear some time after print() returns, so the check is repeated for up to 5
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_controller->messageSheets()->sheet(vornik::panels::SheetTag::Failure)->isVisible(), 5000);
    QVERIFY(!command.hasPrinter());
}

// The test class is declared in this source file, so its moc output has to be included below, or
// the meta-object would be missing at link time.
QTEST_MAIN(tst_Printing)
#include "tst_printing.moc"
