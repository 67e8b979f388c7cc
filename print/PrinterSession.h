#pragma once

// The print module's contract (print/PrintModule.cpp). The module holds
// everything that needs Qt Print Support, so that the application neither
// links it nor loads it at start; app/PrintCommand loads the module with
// QLibrary at the first print and reaches it only through this header.

#include <QMarginsF>
#include <QString>

class QDialog;
class QPrinter;
class QTextDocument;
class QWidget;

namespace vornik::print {

// How a text is placed on the printed page, within the printer's margins.
struct TextPlacement
{
    bool horizontallyCentred = false; // the block, as wide as its longest line
    bool verticallyCentred = false;   // on a page the text does not fill
};

// One printer for the whole run, with its settings, and what is done with it.
class PrinterSession
{
public:
    virtual ~PrinterSession() = default;

    // The printer, for a caller that links Qt Print Support itself.
    virtual QPrinter* printer() = 0;
    // The print panel for the printer, a child of `parent`, not yet shown.
    virtual QDialog* createPrintPanel(QWidget* parent) = 0;
    virtual void setPageMarginsInPoints(const QMarginsF& margins) = 0;
    // Where a print to file goes; empty for a printer.
    virtual QString outputFileName() const = 0;
    virtual QString printerName() const = 0;
    // Prints `document`, a copy made for printing, which it lays out anew
    // for the printer's resolution, page after page: the text block starts
    // at the top margin (or is centred between top and bottom on its one
    // page) and at the left margin (or centred between left and right), with
    // nothing else on the page: no page numbers, no margin of the document's
    // own. False when the printer could not be started.
    [[nodiscard]] virtual bool print(QTextDocument& document, TextPlacement placement) = 0;
};

// The module's one entry point, resolved by this name: a new session, which
// the caller deletes.
using CreatePrinterSession = PrinterSession* (*)();
inline constexpr char createPrinterSessionSymbol[] = "vornik_create_printer_session";

} // namespace vornik::print
