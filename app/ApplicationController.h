#pragma once

#include "app/WindowPlacement.h"
#include "cipher/CipherDirection.h"
#include "cipher/ToolPaths.h"
#include "panels/MethodPanel.h"

#include <memory>
#include <optional>
#include <QList>
#include <QObject>

class QButtonGroup;
class QLabel;
class QMainWindow;
class QPlainTextEdit;

namespace Ui {
class MainWindow;
}

namespace vornik::panels {
class FileCommands;
class PendingFileBanner;
class MessageSheets;
class RunSession;
class MethodPanel;
class TextPipeline;
class VNByNumericalSequenceBox;
class VNByPasswordBox;
} // namespace vornik::panels

namespace vornik::app {

class ClickSound;
class EditMenu;
class EncryptionFormatChoice;
class HelpCommands;
class MenuShortcutPriority;
class PrintCommand;
class SecretClipboard;
class TextFileCommands;
class FileOnLaunch;
class SequenceFileCommands;
class SourceTextOperation;

// The application's central object: builds the main window, holds the
// references to everything in it and serves the menu commands.
class ApplicationController : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationController(cipher::ToolPaths tools, QObject* parent = nullptr);
    ~ApplicationController() override;

    QMainWindow* mainWindow() const { return m_mainWindow.get(); }
    QLabel* iconImageView() const;
    QPlainTextEdit* sourceTextView() const;
    QPlainTextEdit* destinationTextView() const;
    // Button ids: 0 by password, 1 by numerical sequence.
    QButtonGroup* encryptionMethodMatrix() const;
    panels::VNByPasswordBox* encryptionByPasswordBox() const;
    panels::VNByNumericalSequenceBox* encryptionByNumericalSequenceBox() const;
    panels::MessageSheets* messageSheets() const { return m_sheets.get(); }
    // The File menu's commands on whole files.
    panels::FileCommands* fileCommands() const { return m_fileCommands.get(); }
    // The strip that offers a file named on the command line.
    // The files the program was started with, offered in the strip.
    FileOnLaunch* fileOnLaunch() const { return m_fileOnLaunch; }
    panels::PendingFileBanner* pendingFileBanner() const { return m_pendingFileBanner; }
    // The method matrix's click, a QSoundEffect made by the sound module at
    // the first click (null until then, and when the module cannot be
    // loaded). The name keeps its established spelling, which other code
    // refers to.
    QObject* encyrptionMethodMatrixSound() const;

    EditMenu* editMenu() const { return m_editMenu.get(); }
    // Help > Vornik Help and Keyboard Shortcuts.
    HelpCommands* helpCommands() const { return m_helpCommands.get(); }
    // Clears copies of plaintext from the clipboard after a while and at the end.
    SecretClipboard* secretClipboard() const { return m_secretClipboard.get(); }
    // One run at a time, for every command that starts one, shown in the window.
    panels::RunSession* runSession() const { return m_runSession.get(); }
    // The text pipeline both method panels run their texts through.
    panels::TextPipeline* textPipeline() const { return m_pipeline.get(); }
    // The File menu's item for the format texts and files are encrypted in.
    EncryptionFormatChoice* encryptionFormatChoice() const { return m_formatChoice.get(); }

    void applicationDidFinishLaunching();
    // Readies the shown window for the files the program was started with:
    // the strip names them and what will happen, the password field has the
    // focus, and the file command runs when the user confirms. Without a
    // direction the names decide it (FileOnLaunch).
    void offerFiles(const QStringList& paths,
                    std::optional<cipher::CipherDirection> direction = std::nullopt);
    void offerFile(const QString& path) { offerFiles({path}); }
    // One file by the bytes the file system holds, which need not be UTF-8
    // (the command line's argument).
    void offerNativeFile(const QByteArray& nativePath,
                         std::optional<cipher::CipherDirection> direction = std::nullopt);
    // Shows the main window where it was kept, if it fits there, or else
    // centres it, frame included, in its screen's available area (smaller if
    // it would not fit); brings it to the front as the active window with
    // the focus in the password field, and paints it.
    void placeWindow();
    // Where placeWindow() puts the window, when it fits there.
    void setKeptPlacement(const WindowPlacement::Kept& kept) { m_keptPlacement = kept; }

    // The method chosen in the method matrix.
    panels::EncryptionMethod encryptionMethod() const;
    // Chooses the method in the matrix and switches both panels, without
    // the click of a user's choice.
    void chooseEncryptionMethod(panels::EncryptionMethod method);
    // Chooses the password method unless it is chosen; says whether it had to.
    bool choosePasswordMethodForFiles();
    // The method panels, the password panel first.
    const QList<panels::MethodPanel*>& methodPanels() const { return m_methodPanels; }

    SequenceFileCommands* sequenceFileCommands() const { return m_sequenceFiles.get(); }
    // File > Open Text… and Save Result As….
    TextFileCommands* textFileCommands() const { return m_textFiles.get(); }
    PrintCommand* printCommand() const { return m_printing.get(); }

public slots:
    // The method matrix's action, also for the row already chosen: plays the
    // click and switches both panels, the password panel first.
    void setEncryptionMethod();
    // Ctrl+Return in the source text: the chosen method's perform action.
    void performWithActivePanel();
    // After a whole new source text (Use Result as Source, Open Text…, a
    // paste or drop into the empty source view): both panels decrypt a text
    // that is encrypted and encrypt any other, so that a round trip is one
    // key press more, and the status bar says which (SourceTextOperation).
    void chooseOperationFor(const QString& sourceText);

    // The menu commands of the sequence files and printing; each presents
    // its panel on the main window and returns.
    void readNumericalSequenceFromXML();
    void writeNumericalSequenceToXML();
    void writeNumericalSequenceToPlainText();
    void print();
    // File > Quit: quits at once, or, while a run lives, asks whether to
    // cancel it and quits once it has ended.
    void quit();

signals:
    // The method matrix's click was started; without an audio device it
    // plays silently, so this is how anyone else can tell.
    void encryptionMethodClickPlayed();

protected:
    // Closing the main window while a run lives asks first, as quit() does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What follows a run that the user cancelled to close the window or quit.
    enum class AfterRun
    {
        Nothing,
        CloseWindow,
        Quit,
    };
    // Asks whether to cancel the live run; on yes cancels it and does `then`
    // once it has ended.
    void askToCancelTheRun(AfterRun then);
    void doAfterRun(AfterRun then);

    // Runs once, when the window has been built and its references set.
    void awakeFromNib();
    // Switches both panels to the method chosen in the matrix.
    void switchPanels();

    cipher::ToolPaths m_tools;
    std::unique_ptr<QMainWindow> m_mainWindow;
    std::unique_ptr<Ui::MainWindow> m_form;
    std::unique_ptr<panels::MessageSheets> m_sheets;
    std::unique_ptr<EditMenu> m_editMenu;
    std::unique_ptr<EncryptionFormatChoice> m_formatChoice;
    std::unique_ptr<MenuShortcutPriority> m_menuShortcuts;
    std::unique_ptr<SecretClipboard> m_secretClipboard;
    std::unique_ptr<HelpCommands> m_helpCommands;
    std::unique_ptr<panels::RunSession> m_runSession;
    std::unique_ptr<panels::TextPipeline> m_pipeline;
    std::unique_ptr<SequenceFileCommands> m_sequenceFiles;
    std::unique_ptr<PrintCommand> m_printing;
    std::unique_ptr<panels::FileCommands> m_fileCommands;
    std::unique_ptr<TextFileCommands> m_textFiles;
    std::unique_ptr<SourceTextOperation> m_sourceOperation;
    panels::PendingFileBanner* m_pendingFileBanner = nullptr; // owned by the window
    FileOnLaunch* m_fileOnLaunch = nullptr;
    // In the order they are switched: the password panel first.
    QList<panels::MethodPanel*> m_methodPanels;
    ClickSound* m_encyrptionMethodMatrixSound = nullptr;
    std::optional<WindowPlacement::Kept> m_keptPlacement;
    AfterRun m_afterRun = AfterRun::Nothing;
};

} // namespace vornik::app
