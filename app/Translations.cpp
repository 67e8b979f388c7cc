#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// The catalogues live in a static library; nothing there would pull them
// into the executable, so they are registered by hand.
static void registerVornikTranslations()
{
    Q_INIT_RESOURCE(vornik_app_translations);
}

namespace vornik::app {

namespace {

const QString applicationCatalogueFolder = QStringLiteral(":/i18n");

// Loads the catalogue "<name>_<language>.qm" that best fits the locale and
// installs it; the application owns it. Gives the installed catalogue, or
// none.
QTranslator* installCatalogue(const QLocale& locale, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace

InstalledTranslations installTranslations(const QLocale& locale)
{
    registerVornikTranslations();
    InstalledTranslations installed;
    const QTranslator* application =
        installCatalogue(locale, QStringLiteral("vornik"), applicationCatalogueFolder);
    installed.application = application != nullptr;
    // Qt's texts in the language Vornik's own catalogue is in, and only
    // beside it: with LANGUAGE=fr:de the window is German throughout, not
    // German with French buttons, and a language Vornik lacks stays English.
    if (application)
        installed.qt =
            installCatalogue(QLocale(application->language()), QStringLiteral("qtbase"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)) != nullptr;
    return installed;
}

} // namespace vornik::app
