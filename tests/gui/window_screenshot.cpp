// Saves a picture of the main window, with a sample text encrypted through
// the password panel, for the documentation:
//   window_screenshot FILE.png [--dark] [--sequence] [--sheet] [--shortcuts]
//                     [--files] [--file] [--screen]
// --dark  draws the window with a dark palette in the platform's own style,
//         as a dark desktop theme would;
// --sequence chooses the numerical-sequence method;
// --sheet presents the failure sheet (use with --screen to see it);
// --shortcuts opens Help > Keyboard Shortcuts (with --screen);
// --files opens Open Text… in a folder of a few files, in its detailed
//         view (with --screen), where Qt's own file dialog is used;
// --file  offers a file, as vornik FILE does;
// --screen saves the whole screen instead, window manager's frame included,
//         and prints whether the framed window fits the screen's available
//         area (for checking small screens and scaling).
// The window speaks the language of the environment (LANG=de_DE.UTF-8).
#include "app/ApplicationController.h"
#include "app/HelpCommands.h"
#include "app/TextFileCommands.h"
#include "app/Translations.h"
#include "panels/MessageSheets.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>

namespace {

QPalette darkPalette()
{
    const QColor window(0x2d, 0x2d, 0x30);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xe6, 0xe6, 0xe6);
    // Disabled captions at 5:1 against the window, readable while dimmed.
    const QColor dimText(0x9a, 0x9a, 0x9a);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, dimText);
    palette.setColor(QPalette::Highlight, QColor(0x26, 0x4f, 0x78));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    palette.setColor(QPalette::Light, QColor(0x45, 0x45, 0x48));
    palette.setColor(QPalette::Midlight, QColor(0x3a, 0x3a, 0x3d));
    palette.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x26));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimText);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    return palette;
}

void waitFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    const bool dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
    const bool wholeScreen = arguments.removeAll(QStringLiteral("--screen")) > 0;
    const bool bySequence = arguments.removeAll(QStringLiteral("--sequence")) > 0;
    const bool withSheet = arguments.removeAll(QStringLiteral("--sheet")) > 0;
    const bool withFile = arguments.removeAll(QStringLiteral("--file")) > 0;
    const bool withShortcuts = arguments.removeAll(QStringLiteral("--shortcuts")) > 0;
    const bool withFiles = arguments.removeAll(QStringLiteral("--files")) > 0;
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: window_screenshot FILE.png [--dark] [--sequence] [--sheet] "
                               "[--shortcuts] [--files] [--file] [--screen]\n";
        return 2;
    }
    // The style stays the platform's: a dark desktop changes the palette.
    if (dark)
        QApplication::setPalette(darkPalette());

    const bool german = vornik::app::installTranslations(QLocale::system()).application &&
                        QLocale::system().language() == QLocale::German;

    vornik::app::ApplicationController controller(
        vornik::cipher::ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    QMainWindow* window = controller.mainWindow();
    controller.applicationDidFinishLaunching();

    controller.sourceTextView()->setPlainText(
        german ? QStringLiteral("Liebe Anna,\n\nder Schlüssel liegt wie besprochen unter dem "
                                "blauen Blumentopf.\nWir sehen uns am Freitag im Bahnhofscafé.\n\n"
                                "Paul\n")
               : QStringLiteral("Dear Anna,\n\nthe keys are under the blue flower pot, as agreed.\n"
                                "See you on Friday at the station café.\n\nPaul\n"));
    vornik::panels::VNByPasswordBox* panel = controller.encryptionByPasswordBox();
    panel->encryptionDecryptionPasswordField()->setText(german ? QStringLiteral("blauer Blumentopf")
                                                               : QStringLiteral("blue flower pot"));
    panel->chooseOperation(vornik::panels::PanelOperation::Encrypt);
    panel->performEncryptDecryptPasswordButton()->click();
    // The run ends on its own time: the result comes when CRYPT has ended.
    QElapsedTimer running;
    running.start();
    while (vornik::panels::plainTextOf(controller.destinationTextView()).isEmpty() &&
           running.elapsed() < 30000)
        waitFor(20);
    if (!vornik::cipher::hasSaltedPrefix(
            vornik::panels::plainTextOf(controller.destinationTextView()))) {
        QTextStream(stderr) << "window_screenshot: the sample text was not encrypted\n";
        return 1;
    }
    // A few operations in the sequence panel, so that its colours show.
    controller.encryptionByNumericalSequenceBox()->replaceNumericalSequence(
        {{QStringLiteral("+"), QStringLiteral("5")},
         {QStringLiteral("-"), QStringLiteral("12")},
         {QStringLiteral("*"), QStringLiteral("3")},
         {QStringLiteral("/"), QStringLiteral("7")}});

    if (bySequence)
        controller.encryptionMethodMatrix()->button(1)->click();
    // As vornik FILE opens: the strip that offers a file.
    QTemporaryDir folder;
    if (withFile) {
        const QString letter = folder.filePath(QStringLiteral("letter.txt.crypt"));
        QFile(letter).open(QIODevice::WriteOnly);
        controller.offerFile(letter);
    }
    if (withSheet)
        // A file's failure, whose reason names a path that must stand whole.
        controller.messageSheets()->presentFailure(
            vornik::panels::FailedAction::DecryptFile,
            german ? QStringLiteral(
                         "„/home/anna/Dokumente/Brief an die Bank/Kontoauszüge-2026.pdf.crypt“ "
                         "wurde nicht entschlüsselt: Das Passwort ist falsch, oder die "
                         "Datei ist beschädigt.")
                   : QStringLiteral(
                         "“/home/anna/Documents/letter to the bank/statements-2026.pdf.crypt” "
                         "was not decrypted: the password is wrong, or the file is "
                         "damaged."));

    if (withShortcuts)
        controller.helpCommands()->shortcutsAction()->trigger();
    if (withFiles) {
        for (const auto& [name, size] : {std::pair{"letter.txt", 570},
                                         {"notes.txt.crypt", 15 * 1024},
                                         {"holiday photos.tar.age", 3 * 1024 * 1024}}) {
            QFile sample(folder.filePath(QString::fromLatin1(name)));
            if (sample.open(QIODevice::WriteOnly))
                sample.write(QByteArray(size, 'x'));
        }
        controller.textFileCommands()->openTextAction()->trigger();
        if (auto* dialog = window->findChild<QFileDialog*>()) {
            dialog->setViewMode(QFileDialog::Detail);
            dialog->setDirectory(folder.path());
        }
    }

    // Time for a window manager to frame and place the window.
    waitFor(wholeScreen ? 1500 : 300);

    QPixmap picture;
    if (wholeScreen) {
        QScreen* screen = window->screen();
        picture = screen->grabWindow(0);
        const QRect available = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        QTextStream(stdout) << "screen " << screen->geometry().width() << "x"
                            << screen->geometry().height() << " (scale "
                            << screen->devicePixelRatio() << "), available " << available.width()
                            << "x" << available.height() << "+" << available.x() << "+"
                            << available.y() << ", window frame " << frame.width() << "x"
                            << frame.height() << "+" << frame.x() << "+" << frame.y()
                            << ", frame margins " << window->windowHandle()->frameMargins().top()
                            << ": " << (available.contains(frame) ? "fits" : "DOES NOT FIT")
                            << "\n";
        // What the texts get, and whether the window needs scrolling.
        const auto* scroller =
            window->findChild<QScrollArea*>(QStringLiteral("contentsScrollArea"));
        const bool scrolls = scroller && (scroller->verticalScrollBar()->isVisible() ||
                                          scroller->horizontalScrollBar()->isVisible());
        const QWidget* source = controller.sourceTextView();
        const QWidget* destination = controller.destinationTextView();
        QTextStream(stdout) << "source text " << source->width() << "x" << source->height()
                            << ", destination text " << destination->width() << "x"
                            << destination->height() << ", "
                            << (scrolls ? "SCROLLS" : "no scrolling") << "\n";
    } else {
        picture = window->grab();
    }
    if (!picture.save(arguments.at(1), "PNG")) {
        QTextStream(stderr) << "window_screenshot: cannot write " << arguments.at(1) << "\n";
        return 1;
    }
    return 0;
}
