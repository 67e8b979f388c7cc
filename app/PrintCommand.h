#pragma once

#include "print/PrinterSession.h"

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
// The printer comes from the print module, loaded at the first print.
class PrintCommand : public QObject
{
    Q_OBJECT

public:
    // The margins on all four sides, in points.
    static constexpr qreal marginPoints = 2.5;

    PrintCommand(QWidget* mainWindow, QPlainTextEdit* destinationTextView,
                 panels::MessageSheets* sheets, QObject* parent = nullptr);
    // With the print module at `modulePath` (for tests).
    PrintCommand(QWidget* mainWindow, QPlainTextEdit* destinationTextView,
                 panels::MessageSheets* sheets, const QString& modulePath,
                 QObject* parent = nullptr);
    ~PrintCommand() override;

    // Where the installed layout has the print module, relative to bin/.
    static QString installedModulePath();

    // The printer is made when first needed, not at start: loading the
    // print support and finding the print system's printers takes time the
    // window need not wait for. Null when the print module cannot be loaded.
    QPrinter* printer();
    bool hasPrinter() const { return m_session != nullptr; }
    print::TextPlacement placement() const { return m_placement; }

    // Presents the print panel window-modal on the main window and returns.
    void print();
    // On OK: no vertical centring, horizontal centring, the margins (after
    // the panel, which sets a page layout of its own), then prints the
    // destination text at once. Any other result changes and prints nothing.
    void printPanelDidEnd(int resultCode);

private:
    print::PrinterSession* session();
    // The status bar's line: what the command did, or why not.
    void say(const QString& line);
    void reportPrinterNotStarted();

    QWidget* m_mainWindow;
    QPlainTextEdit* m_destinationTextView;
    panels::MessageSheets* m_sheets;
    const QString m_modulePath;
    bool m_loadTried = false;
    std::unique_ptr<print::PrinterSession> m_session;
    print::TextPlacement m_placement;
};

} // namespace vornik::app
