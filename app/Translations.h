#pragma once

#include <QLocale>

namespace vornik::app {

// Which catalogues installTranslations found for the locale.
struct InstalledTranslations
{
    // Vornik's own texts: the window, the sheets, the panels.
    bool application = false;
    // Qt's texts: standard buttons and dialogs (Debian qt6-translations-l10n).
    bool qt = false;
};

// Installs on the running application the catalogues of the locale's
// preferred language: Vornik's own, embedded in the program, and Qt's from
// Qt's translations folder. A language without a catalogue keeps the texts
// in English. Call it before any window is built; the catalogues stay
// installed as long as the application runs.
InstalledTranslations installTranslations(const QLocale& locale);

} // namespace vornik::app
