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
// installs it; the application owns it.
bool installCatalogue(const QLocale& locale, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace

InstalledTranslations installTranslations(const QLocale& locale)
{
    registerVornikTranslations();
    InstalledTranslations installed;
    installed.application =
        installCatalogue(locale, QStringLiteral("vornik"), applicationCatalogueFolder);
    // Qt's own texts only beside Vornik's: a window half in one language and
    // half in another would be worse than one in English.
    if (installed.application)
        installed.qt = installCatalogue(locale, QStringLiteral("qtbase"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return installed;
}

} // namespace vornik::app
