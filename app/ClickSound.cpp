#include "app/ClickSound.h"

#include <QSoundEffect>
#include <QString>

namespace vornik::app {

namespace {

QtMessageHandler forwardedHandler = nullptr;

// What Qt Multimedia says when there is no sound server or no output
// device: warnings about a state that only means silence here.
bool saysThereIsNoAudioDevice(const QString& message)
{
    return message.startsWith(QLatin1String("PulseAudioService: ")) ||
           message == QLatin1String("No audio device detected");
}

void dropNoAudioDeviceWarnings(QtMsgType type, const QMessageLogContext& context,
                               const QString& message)
{
    if (type == QtWarningMsg && saysThereIsNoAudioDevice(message))
        return;
    forwardedHandler(type, context, message);
}

// Once per run, before the first sound effect; every other message goes on
// to the handler that was installed before (Qt's own by default).
void quietenNoAudioDeviceWarnings()
{
    static const bool installed = [] {
        forwardedHandler = qInstallMessageHandler(dropNoAudioDeviceWarnings);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

ClickSound::ClickSound(const QUrl& source, QObject* parent) : QObject(parent), m_source(source) {}

bool ClickSound::play()
{
    if (!m_effect) {
        quietenNoAudioDeviceWarnings();
        // Loaded into memory once; the effect reads the whole file.
        m_effect = new QSoundEffect(this);
        m_effect->setSource(m_source);
    }
    if (m_effect->status() == QSoundEffect::Error)
        return false;
    m_effect->play();
    return true;
}

} // namespace vornik::app
