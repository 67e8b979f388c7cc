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
        QCoreApplication::translate("main", "A file to encrypt, or to decrypt when its name ends "
                                            "in .crypt. The window opens ready for it: type the "
                                            "password and press Return."),
        QStringLiteral("[FILE]"));
}

std::optional<QString> fileArgument(const QCommandLineParser& parser)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        // As the parser itself ends on an unknown option.
        QTextStream(stderr) << QCoreApplication::translate(
                                   "main", "%1: one FILE at most, not %2. See %1 --help.")
                                   .arg(QCoreApplication::applicationName().toLower())
                                   .arg(files.size())
                            << '\n';
        std::exit(EXIT_FAILURE);
    }
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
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
