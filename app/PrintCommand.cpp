#include "app/PrintCommand.h"

#include "app/PrintOutputFile.h"
#include "panels/MessageSheets.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>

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
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void PrintCommand::print()
{
    auto* panel = new QPrintDialog(printer(), m_mainWindow);
    panel->setObjectName(QStringLiteral("printPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QDialog::finished, this, &PrintCommand::printPanelDidEnd);
    panel->open();
}

void PrintCommand::printPanelDidEnd(int resultCode)
{
    if (resultCode != QDialog::Accepted)
        return;
    m_placement.verticallyCentred = false;
    m_placement.horizontallyCentred = true;
    const qreal m = marginPoints;
    printer()->setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Point);

    // Print to File: the file is the owner's alone before the text goes in.
    std::optional<PrintOutputFile> outputFile;
    if (const QString path = printer()->outputFileName(); !path.isEmpty()) {
        PrintOutputFile::Prepared prepared = PrintOutputFile::prepare(path);
        if (!prepared.file) {
            m_sheets->presentFailure(tr("The destination text was not printed to “%1” (%2).")
                                         .arg(QFileInfo(path).fileName(), prepared.failure));
            return;
        }
        outputFile = std::move(prepared.file);
    }

    if (!printDocument(*m_destinationTextView->document(), *printer(), m_placement)) {
        if (outputFile)
            outputFile->discard();
        m_sheets->presentFailure(tr("The destination text could not be printed."));
    }
}

} // namespace vornik::app
