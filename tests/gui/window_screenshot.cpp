// Saves a picture of the main window, with a sample text encrypted through
// the password panel, for the documentation: window_screenshot FILE.png
#include "app/ApplicationController.h"
#include "panels/TextPipeline.h"
#include "panels/VNByPasswordBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: window_screenshot FILE.png\n";
        return 2;
    }

    vornik::app::ApplicationController controller(
        vornik::cipher::ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    QMainWindow* window = controller.mainWindow();
    controller.applicationDidFinishLaunching();

    controller.sourceTextView()->setPlainText(
        QStringLiteral("Dear Anna,\n\nthe keys are under the blue flower pot, as agreed.\n"
                       "See you on Friday at the station café.\n\nPaul\n"));
    vornik::panels::VNByPasswordBox* panel = controller.encryptionByPasswordBox();
    panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("blue flower pot"));
    panel->encryptionDecryptionPasswordPopUpButton()->setCurrentText(QStringLiteral("Encrypt"));
    panel->performEncryptDecryptPasswordButton()->click();
    if (!vornik::cipher::hasSaltedPrefix(
            vornik::panels::plainTextOf(controller.destinationTextView()))) {
        QTextStream(stderr) << "window_screenshot: the sample text was not encrypted\n";
        return 1;
    }

    QApplication::processEvents();
    if (!window->grab().save(arguments.at(1), "PNG")) {
        QTextStream(stderr) << "window_screenshot: cannot write " << arguments.at(1) << "\n";
        return 1;
    }
    return 0;
}
