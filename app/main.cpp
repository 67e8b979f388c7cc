#include "app/ApplicationController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vornik"));
    QApplication::setApplicationVersion(QStringLiteral(VORNIK_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("vornik.app"));
    QApplication::setDesktopFileName(QStringLiteral(VORNIK_APPLICATION_ID));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Encrypts and decrypts texts and files with a password."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(application);

    vornik::app::ApplicationController controller(vornik::cipher::ToolPaths::besideExecutable());
    // Every window of the application, the sheets included, shows the icon:
    // the theme's by the application id, else the bundled one.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VORNIK_APPLICATION_ID),
                                                 controller.mainWindow()->windowIcon()));
    controller.mainWindow()->setWindowIcon(QApplication::windowIcon());
    controller.applicationDidFinishLaunching();
    return QApplication::exec();
}
