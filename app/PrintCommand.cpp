/*
 * Prints the destination text in two steps, with the print panel in between. print() opens the
 * panel on the shared printer and returns; the panel's finished signal later brings the result to
 * printPanelDidEnd(), which applies placement and margins, prepares an output file if there is
 * one, and prints. Outcomes go to the status bar, and failures after the panel was confirmed also
 * open the failure sheet.
 */
#include "app/PrintCommand.h"

#include "app/PrintOutputFile.h"
#include "panels/MessageSheets.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>

namespace vornik::app {

PrintCommand::PrintCommand(QWidget* mainWindow, QPlainTextEdit* destinationTextView,
                           panels::MessageSheets* sheets, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_destinationTextView(destinationTextView),
      m_sheets(sheets)
{
    Q_ASSERT(m_mainWindow && m_destinationTextView && m_sheets);
}

PrintCommand::~PrintCommand() = default;

QPrinter* PrintCommand::printer()
{
    // The first print() gets here even if its panel is then cancelled, so hasPrinter() is true
    // from that moment on.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void PrintCommand::print()
{
    auto* panel = new QPrintDialog(printer(), m_mainWindow);
    panel->setObjectName(QStringLiteral("printPanel"));
    // Each print gets a new panel, deleted once it closes; the settings survive because they live
    // in the printer.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    // finished comes for OK and Cancel alike, so the callback has to tell them apart by the result
    // code.
    connect(panel, &QDialog::finished, this, &PrintCommand::printPanelDidEnd);
    panel->open();
}

void PrintCommand::printPanelDidEnd(int resultCode)
{
    if (resultCode != QDialog::Accepted) {
        say(tr("Nothing was printed"));
        return;
    }
    m_placement.verticallyCentred = false;
    m_placement.horizontallyCentred = true;
    const qreal m = marginPoints;
    printer()->setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Point);

    // Print to File: the file is the owner's alone before the text goes in.
    std::optional<PrintOutputFile> outputFile;
    const QString path = printer()->outputFileName();
    // The name is empty when the job goes to a real printer, and then no file is prepared.
    if (!path.isEmpty()) {
        PrintOutputFile::Prepared prepared = PrintOutputFile::prepare(path);
        if (!prepared.file) {
            say(tr("The destination text was not printed"));
            m_sheets->presentFailure(panels::FailedAction::Print,
                                     tr("The destination text was not printed to “%1” (%2).")
                                         .arg(QFileInfo(path).fileName(), prepared.failure));
            return;
        }
        outputFile = std::move(prepared.file);
    }

    if (printDocument(*m_destinationTextView->document(), *printer(), m_placement)) {
        say(outputFile ? tr("Printed the destination text to “%1”").arg(QFileInfo(path).fileName())
                       : tr("Printed the destination text on %1").arg(printer()->printerName()));
        return;
    }
    // For a name that was new, the file goes away again; one that existed before the print stays,
    // as discard() removes only what prepare() created.
    if (outputFile)
        outputFile->discard();
    say(tr("The destination text was not printed"));
    m_sheets->presentFailure(
        panels::FailedAction::Print,
        tr("The printer could not be started, or the file to print to could not be made."));
}

void PrintCommand::say(const QString& line)
{
    if (auto* window = qobject_cast<QMainWindow*>(m_mainWindow))
        window->statusBar()->showMessage(line);
}

} // namespace vornik::app
