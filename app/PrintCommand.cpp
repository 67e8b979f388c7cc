/*
 * Runs the print command from the menu call to the status line, with the print module loaded on
 * demand. print() gets the session, opens the session's panel and returns; the panel's finished
 * signal then brings control to printPanelDidEnd(), which sets the margins, prepares the output
 * file if there is one and prints a copy of the text. Both steps share the one session and
 * placement kept in the object. Each outcome is told in the status bar, and failures are also
 * presented through the message sheets.
 */
#include "app/PrintCommand.h"

#include "app/PrintOutputFile.h"
#include "panels/MessageSheets.h"
#include "panels/ViewText.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextDocument>

namespace vornik::app {

namespace {

Q_LOGGING_CATEGORY(printLog, "vornik.print")

} // namespace

PrintCommand::PrintCommand(QWidget* mainWindow, QPlainTextEdit* destinationTextView,
                           panels::MessageSheets* sheets, QObject* parent)
    : PrintCommand(mainWindow, destinationTextView, sheets, installedModulePath(), parent)
{
}

PrintCommand::PrintCommand(QWidget* mainWindow, QPlainTextEdit* destinationTextView,
                           panels::MessageSheets* sheets, const QString& modulePath,
                           QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_destinationTextView(destinationTextView),
      m_sheets(sheets), m_modulePath(modulePath)
{
    // The three pointers are used later without a null check, and this assertion is compiled out
    // where Qt's assertions are off, so callers must pass valid objects that outlive this one.
    Q_ASSERT(m_mainWindow && m_destinationTextView && m_sheets);
}

PrintCommand::~PrintCommand() = default;

QString PrintCommand::installedModulePath()
{
    // cleanPath folds the ".." by text alone: with the program in /opt/x/bin, the module is looked
    // for under /opt/x.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../" VORNIK_PRINT_MODULE));
}

print::PrinterSession* PrintCommand::session()
{
    if (!m_loadTried) {
        // Set before the attempt, so a failed load is remembered too: later calls return null at
        // once and do not log the warning again.
        m_loadTried = true;
        // The module stays loaded for the rest of the run: the session's
        // code lives in it.
        QLibrary module(m_modulePath);
        // resolve() loads the library itself if need be, and gives null both when the file cannot
        // be loaded and when it lacks the symbol.
        const auto create = reinterpret_cast<print::CreatePrinterSession>(
            module.resolve(print::createPrinterSessionSymbol));
        if (create)
            m_session.reset(create());
        else
            qCWarning(printLog, "printing is not available: %s", qPrintable(module.errorString()));
    }
    return m_session.get();
}

QPrinter* PrintCommand::printer()
{
    print::PrinterSession* printing = session();
    return printing ? printing->printer() : nullptr;
}

void PrintCommand::print()
{
    print::PrinterSession* printing = session();
    if (!printing) {
        reportPrinterNotStarted();
        return;
    }
    QDialog* panel = printing->createPrintPanel(m_mainWindow);
    panel->setObjectName(QStringLiteral("printPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QDialog::finished, this, &PrintCommand::printPanelDidEnd);
    panel->open();
}

void PrintCommand::printPanelDidEnd(int resultCode)
{
    // Leaving here comes before the placement and margins are touched, so a cancelled panel keeps
    // those of the previous print.
    if (resultCode != QDialog::Accepted) {
        say(tr("Nothing was printed"));
        return;
    }
    print::PrinterSession* printing = session();
    if (!printing) {
        reportPrinterNotStarted();
        return;
    }
    m_placement.verticallyCentred = false;
    m_placement.horizontallyCentred = true;
    const qreal m = marginPoints;
    printing->setPageMarginsInPoints(QMarginsF(m, m, m, m));

    // Print to File: the file is the owner's alone before the text goes in.
    std::optional<PrintOutputFile> outputFile;
    const QString path = printing->outputFileName();
    if (!path.isEmpty()) {
        PrintOutputFile::Prepared prepared = PrintOutputFile::prepare(path);
        if (!prepared.file) {
            say(tr("The destination text was not printed"));
            m_sheets->presentFailure(panels::FailedAction::Print,
                                     tr("The destination text was not printed to “%1” (%2).")
                                         .arg(QFileInfo(path).fileName(), prepared.failure));
            return;
        }
        // From here on, a set outputFile means printing to a file: it picks the success message
        // and decides whether there is anything to discard.
        outputFile = std::move(prepared.file);
    }

    // The breaks a very long line has on screen only are not printed.
    const std::unique_ptr<QTextDocument> copy =
        panels::printableCopyOf(*m_destinationTextView->document());
    if (printing->print(*copy, m_placement)) {
        say(outputFile ? tr("Printed the destination text to “%1”").arg(QFileInfo(path).fileName())
                       : tr("Printed the destination text on %1").arg(printing->printerName()));
        return;
    }
    if (outputFile)
        outputFile->discard();
    reportPrinterNotStarted();
}

void PrintCommand::reportPrinterNotStarted()
{
    say(tr("The destination text was not printed"));
    m_sheets->presentFailure(
        panels::FailedAction::Print,
        tr("The printer could not be started, or the file to print to could not be made."));
}

void PrintCommand::say(const QString& line)
{
    // With a main window that is not a QMainWindow the line is dropped.
    if (auto* window = qobject_cast<QMainWindow*>(m_mainWindow))
        window->statusBar()->showMessage(line);
}

} // namespace vornik::app
