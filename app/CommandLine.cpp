#include "app/CommandLine.h"

#include "app/Translations.h"

#include <cstdlib>
#include <cstring>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace vornik::app {

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Vornik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNIK_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vornik.app"));
}

void describeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "main", "Encrypts and decrypts texts and files with a password."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate(
            "main", "Files or folders to encrypt, or to decrypt when every file among them is "
                    "named *.crypt. The window opens ready for them: type the password and press "
                    "Return. Several files or a folder go as one batch."),
        QStringLiteral("[FILE...]"));
}

QStringList fileArguments(const QCommandLineParser& parser)
{
    return parser.positionalArguments();
}

bool asksOnlyForText(int argc, char* argv[])
{
    // Not --help-all: the toolkit's own options it lists exist only once the
    // window system is there.
    static const char* const textOptions[] = {"-h", "--help", "-v", "--version"};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char* option : textOptions) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

void answerWithoutWindow(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    setApplicationIdentity();
    installTranslations(QLocale::system());
    QCommandLineParser parser;
    describeCommandLine(parser);
    // Qt's window options mean nothing here; read as long options they are
    // merely unknown and ignored.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    parser.showHelp(EXIT_SUCCESS);
}

} // namespace vornik::app
