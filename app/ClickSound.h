#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace vornik::app {

// A short sound played on a click. Nothing of the sound system is touched
// before the first play: the player lives in a module of its own (sound/),
// loaded then, so that Qt Multimedia and the sound server's libraries are not
// loaded with the application; making the sound effect connects to the sound
// server, and where there is none Qt Multimedia prints warnings. Without an
// audio device the sound plays silently, and without the module (or with
// one that cannot be loaded) it does not play at all; neither is an error,
// and neither is reported.
class ClickSound : public QObject
{
    Q_OBJECT

public:
    // The player module where the installed layout has it: lib/vornik/modules/
    // beside the executable's bin/.
    explicit ClickSound(const QUrl& source, QObject* parent = nullptr);
    ClickSound(const QUrl& source, const QString& modulePath, QObject* parent = nullptr);

    static QString installedModulePath();

    // Starts the sound, loading the module and the sound on the first call.
    // False when there is nothing to play: the module or the sound could not
    // be loaded. Nothing is reported.
    bool play();

    // The loaded sound effect (a QSoundEffect, made by the module); null
    // until the first play, and when the module could not be loaded.
    QObject* effect() const { return m_effect; }

private:
    QUrl m_source;
    QString m_modulePath;
    bool m_loadTried = false;
    QObject* m_effect = nullptr;
};

} // namespace vornik::app
