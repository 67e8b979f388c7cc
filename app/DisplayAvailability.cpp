#include "app/DisplayAvailability.h"

#include "app/Translations.h"

#include <cstdio>
#include <cstdlib>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <vector>

namespace vornik::app {

namespace {

// The value of the toolkit's option NAME (-NAME VALUE or --NAME VALUE), or
// an empty string.
QString toolkitOptionValue(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--"))
            break;
        if (argument == u'-' + name || argument == QStringLiteral("--") + name)
            return arguments.at(i + 1);
    }
    return {};
}

bool x11MayBeReachable(const QStringList& arguments, const QProcessEnvironment& environment)
{
    return !toolkitOptionValue(arguments, QStringLiteral("display")).isEmpty() ||
           !environment.value(QStringLiteral("DISPLAY")).isEmpty();
}

bool waylandMayBeReachable(const QProcessEnvironment& environment)
{
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        !environment.value(QStringLiteral("WAYLAND_SOCKET")).isEmpty())
        return true;
    // Without WAYLAND_DISPLAY the client library tries wayland-0.
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath("wayland-0"));
}

} // namespace

bool displayMayBeReachable(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QString platforms = toolkitOptionValue(arguments, QStringLiteral("platform"));
    if (platforms.isEmpty())
        platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (platforms.isEmpty())
        return x11MayBeReachable(arguments, environment) || waylandMayBeReachable(environment);
    // A list such as "wayland;xcb" is tried in order; each may carry its
    // parameters after a colon.
    for (const QString& platform : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = platform.section(u':', 0, 0).trimmed();
        if (name == QStringLiteral("xcb")) {
            if (x11MayBeReachable(arguments, environment))
                return true;
        } else if (name.startsWith(QStringLiteral("wayland"))) {
            if (waylandMayBeReachable(environment))
                return true;
        } else {
            return true;
        }
    }
    return false;
}

QString noDisplayMessage()
{
    return QCoreApplication::translate(
        "main", "vornik: no display found: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), or "
                "start it in a desktop session");
}

void refuseForWantOfDisplay(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    static_cast<void>(installTranslations(QLocale::system()));
    std::fprintf(stderr, "%s\n", qPrintable(noDisplayMessage()));
    std::exit(EXIT_FAILURE);
}

namespace {

QtMessageHandler previousHandler = nullptr;

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<HeldMessage>& heldMessages()
{
    static std::vector<HeldMessage> messages;
    return messages;
}

void handleWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Only the toolkit's platform start aborts while the application
        // object is made. The catalogues may still be installed: the
        // application object exists, its platform does not.
        if (QCoreApplication::instance() != nullptr)
            static_cast<void>(installTranslations(QLocale::system()));
        std::fprintf(stderr, "%s\n", qPrintable(noDisplayMessage()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    // The platform's warnings before its abort (and Wayland's come in the
    // default category): held until the application object stands.
    heldMessages().push_back({type, QByteArray(context.category ? context.category : ""), text});
}

} // namespace

DisplayFailureGuard::DisplayFailureGuard()
{
    previousHandler = qInstallMessageHandler(handleWhileStarting);
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : heldMessages()) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previousHandler(message.type, context, message.text);
    }
    heldMessages().clear();
}

} // namespace vornik::app
