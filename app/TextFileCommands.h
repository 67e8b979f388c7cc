#pragma once

#include <functional>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QFileDialog;
class QMainWindow;
class QMenu;
class QPlainTextEdit;

namespace vornik::panels {
class MessageSheets;
}

namespace vornik::app {

// File > Open Text… puts a text file's content into the source view, and
// File > Save Result As… writes the destination view's text to a file. Both
// present their panel window-modal on the main window, starting in the home
// folder, and say in the status bar what they did; a failure gets the
// failure sheet and changes nothing. Opening replaces the source text as one
// step that Undo takes back, and sets the panels to decrypt an encrypted
// text and to encrypt any other.
class TextFileCommands : public QObject
{
    Q_OBJECT

public:
    struct Wiring
    {
        QMainWindow* window = nullptr;
        QMenu* fileMenu = nullptr;
        QAction* insertBefore = nullptr; // the File menu item the two go above
        QPlainTextEdit* sourceTextView = nullptr;
        QPlainTextEdit* destinationTextView = nullptr;
        panels::MessageSheets* sheets = nullptr;
        // Sets the panels to what an opened text calls for and returns the
        // line that says so, shown after the one of the opening.
        std::function<QString(const QString& text)> followOpenedText;
    };

    explicit TextFileCommands(const Wiring& wiring, QObject* parent = nullptr);

    QAction* openTextAction() const { return m_openText; }
    QAction* saveResultAsAction() const { return m_saveResultAs; }

    // The menu commands: each presents its panel and returns.
    void openText();
    void saveResultAs();

    // What follows the panels: reads the file into the source view, or
    // writes the destination text to it. True when it did.
    bool openTextFile(const QString& path);
    bool saveResultTo(const QString& path);

    // The name the save panel suggests: NAME.crypt for an encrypted text
    // (NAME being the text file last opened, if any), the opened name
    // without ".crypt" for a text decrypted from it, else none.
    QString suggestedResultName() const;

private:
    void openPanelDidEnd(QFileDialog* panel, int resultCode);
    void savePanelDidEnd(QFileDialog* panel, int resultCode);
    void updateSaveResultAs();

    Wiring m_wiring;
    QAction* m_openText;
    QAction* m_saveResultAs;
    // The name of the text file opened last, for suggesting a name; kept in
    // memory only.
    QString m_openedName;
};

} // namespace vornik::app
