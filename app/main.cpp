#include "app/ApplicationController.h"
#include "app/Translations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QMainWindow>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vornik"));
    QApplication::setApplicationVersion(QStringLiteral(VORNIK_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("vornik.app"));
    QApplication::setDesktopFileName(QStringLiteral(VORNIK_APPLICATION_ID));
    // The language comes from LANGUAGE, LC_ALL, LC_MESSAGES or LANG.
    vornik::app::installTranslations(QLocale::system());

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "main", "Encrypts and decrypts texts and files with a password."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("main", "A file to encrypt, or to decrypt when its name ends "
                                            "in .crypt. The window opens ready for it: type the "
                                            "password and press Return."),
        QStringLiteral("[FILE]"));
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        QTextStream(stderr) << QCoreApplication::translate(
                                   "main", "%1: one FILE at most, not %2. See %1 --help.")
                                   .arg(QCoreApplication::applicationName().toLower())
                                   .arg(files.size())
                            << '\n';
        return 1;
    }

    vornik::app::ApplicationController controller(vornik::cipher::ToolPaths::besideExecutable());
    // Every window of the application, the sheets included, shows the icon:
    // the theme's by the application id, else the bundled one.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VORNIK_APPLICATION_ID),
                                                 controller.mainWindow()->windowIcon()));
    controller.mainWindow()->setWindowIcon(QApplication::windowIcon());
    controller.applicationDidFinishLaunching();
    if (!files.isEmpty())
        controller.offerFile(files.first());
    return QApplication::exec();
}
