// The print module: the printer, its panel and the printing of a text,
// behind the contract of print/PrinterSession.h.

#include "print/PrinterSession.h"

#include <cmath>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

namespace vornik::print {

namespace {

// `copy` is the caller's copy for printing; it is laid out for the printer.
bool printDocument(QTextDocument& copy, QPrinter& printer, TextPlacement placement)
{
    copy.documentLayout()->setPaintDevice(&printer);
    copy.setDocumentMargin(0);
    // A line too long for the page (a run of base64, say) breaks anywhere
    // rather than running off the paper.
    QTextOption wrapping = copy.defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy.setDefaultTextOption(wrapping);

    // The painter's origin is the top-left corner inside the margins.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    copy.setTextWidth(page.width());
    // One pixel over the widest line, so that narrowing the block to it
    // does not wrap a line anew.
    const qreal blockWidth = std::min(page.width(), std::ceil(copy.idealWidth()) + 1);
    copy.setTextWidth(blockWidth);
    copy.setPageSize(QSizeF(blockWidth, page.height()));

    const int pageCount = copy.pageCount();
    const qreal left = placement.horizontallyCentred ? (page.width() - blockWidth) / 2 : 0;
    qreal top = 0;
    if (placement.verticallyCentred && pageCount == 1)
        top = std::max<qreal>(0,
                              (page.height() - copy.documentLayout()->documentSize().height()) / 2);

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int index = 0; index < pageCount; ++index) {
        if (index > 0)
            printer.newPage();
        const QRectF shown(0, index * page.height(), blockWidth, page.height());
        painter.save();
        painter.translate(left, top - shown.top());
        copy.drawContents(&painter, shown);
        painter.restore();
    }
    return painter.end();
}

class QtPrinterSession : public PrinterSession
{
public:
    QPrinter* printer() override { return &m_printer; }
    QDialog* createPrintPanel(QWidget* parent) override
    {
        return new QPrintDialog(&m_printer, parent);
    }
    void setPageMarginsInPoints(const QMarginsF& margins) override
    {
        m_printer.setPageMargins(margins, QPageLayout::Point);
    }
    QString outputFileName() const override { return m_printer.outputFileName(); }
    QString printerName() const override { return m_printer.printerName(); }
    bool print(QTextDocument& document, TextPlacement placement) override
    {
        return printDocument(document, m_printer, placement);
    }

private:
    QPrinter m_printer{QPrinter::HighResolution};
};

} // namespace

} // namespace vornik::print

extern "C" Q_DECL_EXPORT vornik::print::PrinterSession* vornik_create_printer_session()
{
    return new vornik::print::QtPrinterSession;
}
