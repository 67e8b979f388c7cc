#include "app/CommandLine.h"

#include "app/Translations.h"

#include <cstdio>
#include <cstdlib>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace vornik::app {

namespace {

// Qt's window options (Qt GUI, Qt Widgets and the X11 platform), which the
// toolkit removes from the arguments before the application reads them.
// Each may be spelled with one dash or two.
const char* const toolkitOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowicon",
    "icon",
    "qwindowtitle",
    "title",
    "session",
    "style",
    "stylesheet",
    "display",
    "name",
    "visual",
};
const char* const toolkitFlags[] = {
    "reverse", "testability", "widgetcount", "nograb", "dograb", "qdebug", "qdevel",
};
const char* const toolkitOptionsWithJoinedValue[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The option's name without its dashes, or an empty string for an argument
// that is no toolkit option's spelling.
QString toolkitSpelling(const QString& argument)
{
    if (argument.startsWith(QLatin1String("--")))
        return argument.mid(2);
    if (argument.startsWith(u'-'))
        return argument.mid(1);
    return {};
}

template <std::size_t count> bool isAmong(const QString& name, const char* const (&names)[count])
{
    for (const char* candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

// The arguments as the application sees them once the toolkit has taken
// its own.
QStringList withoutToolkitOptions(const QStringList& arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString name = i == 0 ? QString() : toolkitSpelling(arguments.at(i));
        if (name.isEmpty()) {
            kept.append(arguments.at(i));
        } else if (isAmong(name, toolkitOptionsWithValue)) {
            ++i; // and its value
        } else if (isAmong(name, toolkitFlags)) {
            continue;
        } else {
            bool joined = false;
            for (const char* prefix : toolkitOptionsWithJoinedValue)
                joined = joined || name.startsWith(QLatin1String(prefix));
            if (!joined)
                kept.append(arguments.at(i));
        }
    }
    return kept;
}

LaunchRequest refusal(const QString& reason)
{
    LaunchRequest request;
    request.action = LaunchRequest::Action::Refuse;
    request.refusal = reason;
    return request;
}

} // namespace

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
    parser.addOption(QCommandLineOption(
        QStringLiteral("encrypt"),
        QCoreApplication::translate("main", "Encrypt the FILEs, whatever their names.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("decrypt"),
        QCoreApplication::translate("main", "Decrypt the FILEs, whatever their names.")));
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate(
            "main", "Files or folders to encrypt, or to decrypt when every file among them is "
                    "named *.crypt or *.age. The window opens ready for them: type the password "
                    "and press Return. Several files or a folder go as one batch."),
        QStringLiteral("[FILE...]"));
}

LaunchRequest readCommandLine(const QStringList& arguments)
{
    // The program's name as the messages give it, also before the
    // application object has been named.
    const QString program = QStringLiteral("vornik");
    QCommandLineParser parser;
    describeCommandLine(parser);
    // As QCommandLineParser::process() decides: a faulty command line first,
    // then the version, then the help.
    if (!parser.parse(withoutToolkitOptions(arguments)))
        return refusal(program + QStringLiteral(": ") + parser.errorText());
    if (parser.isSet(QStringLiteral("version")))
        return {LaunchRequest::Action::ShowVersion, {}, {}, {}};
    if (parser.isSet(QStringLiteral("help")))
        return {LaunchRequest::Action::ShowHelp, {}, {}, {}};
    const bool encrypt = parser.isSet(QStringLiteral("encrypt"));
    const bool decrypt = parser.isSet(QStringLiteral("decrypt"));
    if (encrypt && decrypt)
        return refusal(program + QStringLiteral(": ") +
                       QCoreApplication::translate("main", "--encrypt and --decrypt exclude "
                                                           "each other."));
    // Any number of FILEs: several go as one batch.
    LaunchRequest request{LaunchRequest::Action::OpenWindow, parser.positionalArguments(), {}, {}};
    if (encrypt || decrypt) {
        if (request.files.isEmpty())
            return refusal(
                program + QStringLiteral(": ") +
                QCoreApplication::translate("main", "--%1 needs at least one FILE.")
                    .arg(encrypt ? QStringLiteral("encrypt") : QStringLiteral("decrypt")));
        request.direction =
            encrypt ? cipher::CipherDirection::Encrypt : cipher::CipherDirection::Decrypt;
    }
    return request;
}

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void answerWithoutWindow(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    setApplicationIdentity();
    installTranslations(QLocale::system());
    // Read again now that the messages can be in the user's language.
    const LaunchRequest request = readCommandLine(QCoreApplication::arguments());
    QCommandLineParser parser;
    describeCommandLine(parser);
    switch (request.action) {
    case LaunchRequest::Action::ShowVersion:
        parser.showVersion();
    case LaunchRequest::Action::ShowHelp:
        parser.showHelp(EXIT_SUCCESS);
    case LaunchRequest::Action::Refuse:
    case LaunchRequest::Action::OpenWindow:
        break;
    }
    QTextStream(stderr) << request.refusal << '\n';
    std::exit(EXIT_FAILURE);
}

} // namespace vornik::app
