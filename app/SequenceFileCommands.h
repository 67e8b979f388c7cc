#pragma once

#include <QObject>
#include <QString>

class QFileDialog;
class QWidget;

namespace vornik::panels {
class MessageSheets;
class VNByNumericalSequenceBox;
} // namespace vornik::panels

namespace vornik::app {

// The three menu commands that read and write the numerical sequence. Each
// presents a file panel window-modal on the main window, starting in the
// home folder with no name chosen, and returns at once; the panel's
// callback hands the chosen path to the sequence panel. They work whichever
// method is active.
class SequenceFileCommands : public QObject
{
    Q_OBJECT

public:
    SequenceFileCommands(QWidget* mainWindow, panels::VNByNumericalSequenceBox* sequenceBox,
                         panels::MessageSheets* sheets, QObject* parent = nullptr);

    // An open panel for ".xml" files only.
    void readNumericalSequenceFromXML();
    // A save panel for a ".xml" or a ".txt" file; with an empty table the
    // empty-numerical-sequence sheet instead.
    void writeNumericalSequenceToXML();
    void writeNumericalSequenceToPlainText();

    // The panels' callbacks. A result other than QDialog::Accepted changes
    // nothing. Reading takes the file only while it still exists.
    void openPanelDidEnd(QFileDialog* panel, int resultCode);
    void saveToXMLPanelDidEnd(QFileDialog* panel, int resultCode);
    void saveToPlainTextPanelDidEnd(QFileDialog* panel, int resultCode);

private:
    using Callback = void (SequenceFileCommands::*)(QFileDialog*, int);
    struct PanelKind
    {
        const char* objectName;
        QString title;
        QString nameFilter;
        QString extension;
        bool saving;
        Callback callback;
    };

    void beginPanel(const PanelKind& kind);
    void beginSavePanel(const PanelKind& kind);
    // The chosen path ending in `extension`: added when the name has
    // another one. Empty when nothing was chosen, or when the name with the
    // extension added belongs to a file the panel did not ask to replace.
    QString chosenSavePath(QFileDialog* panel, const QString& extension);
    void saveTo(const QString& path,
                bool (panels::VNByNumericalSequenceBox::*save)(const QString&));
    // The status bar's line: what the command did, or why not.
    void say(const QString& line);

    QWidget* m_mainWindow;
    panels::VNByNumericalSequenceBox* m_sequenceBox;
    panels::MessageSheets* m_sheets;
};

} // namespace vornik::app
