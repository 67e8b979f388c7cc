#pragma once

#include "app/DocumentPrinting.h"

#include <memory>
#include <QObject>

class QPlainTextEdit;
class QPrinter;
class QWidget;

namespace vornik::panels {
class MessageSheets;
}

namespace vornik::app {

// Printing the destination text. One printer holds the print settings for
// the whole run: what the print panel sets stays for the next print, and so
// do the placement and the margins applied on the first confirmed print.
class PrintCommand : public QObject
{
    Q_OBJECT

public:
    // The margins on all four sides, in points.
    static constexpr qreal marginPoints = 2.5;

    PrintCommand(QWidget* mainWindow, QPlainTextEdit* destinationTextView,
                 panels::MessageSheets* sheets, QObject* parent = nullptr);
    ~PrintCommand() override;

    // The printer is made when first needed, not at start: finding the
    // print system's printers takes time the window need not wait for.
    QPrinter* printer();
    bool hasPrinter() const { return m_printer != nullptr; }
    TextPlacement placement() const { return m_placement; }

    // Presents the print panel window-modal on the main window and returns.
    void print();
    // On OK: no vertical centring, horizontal centring, the margins (after
    // the panel, which sets a page layout of its own), then prints the
    // destination text at once. Any other result changes and prints nothing.
    void printPanelDidEnd(int resultCode);

private:
    // The status bar's line: what the command did, or why not.
    void say(const QString& line);

    QWidget* m_mainWindow;
    QPlainTextEdit* m_destinationTextView;
    panels::MessageSheets* m_sheets;
    std::unique_ptr<QPrinter> m_printer;
    TextPlacement m_placement;
};

} // namespace vornik::app
