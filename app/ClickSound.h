#pragma once

#include <QObject>
#include <QUrl>

class QSoundEffect;

namespace vornik::app {

// A short sound played on a click. Nothing of the sound system is touched
// before the first play: making the sound effect connects to the sound
// server, which costs start-up time and, where there is no server, makes Qt
// Multimedia print warnings. Without an audio device the sound plays
// silently; that is not an error, and the warnings that say so are dropped.
class ClickSound : public QObject
{
    Q_OBJECT

public:
    explicit ClickSound(const QUrl& source, QObject* parent = nullptr);

    // Starts the sound, loading it on the first call. False when it could
    // not be loaded: there is nothing to play, and nothing is reported.
    bool play();

    // The loaded sound; null until the first play.
    QSoundEffect* effect() const { return m_effect; }

private:
    QUrl m_source;
    QSoundEffect* m_effect = nullptr;
};

} // namespace vornik::app
