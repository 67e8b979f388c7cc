#include "app/ClickSound.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMetaEnum>
#include <QMetaProperty>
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

// The module's entry point (sound/ClickSoundModule.cpp): a QSoundEffect that
// reads the sound from the URL, owned by the parent.
using CreateSoundEffect = QObject* (*)(const QUrl& source, QObject* parent);
constexpr char createSoundEffectSymbol[] = "vornik_create_sound_effect";

// The effect's "status" property names its state; "Error" means the sound
// could not be loaded and nothing will play.
bool failedToLoad(const QObject* effect)
{
    const QMetaObject* meta = effect->metaObject();
    const QMetaProperty status = meta->property(meta->indexOfProperty("status"));
    if (!status.isValid() || !status.isEnumType())
        return true;
    const char* key = status.enumerator().valueToKey(status.read(effect).toInt());
    return key && qstrcmp(key, "Error") == 0;
}

} // namespace

ClickSound::ClickSound(const QUrl& source, QObject* parent)
    : ClickSound(source, installedModulePath(), parent)
{
}

ClickSound::ClickSound(const QUrl& source, const QString& modulePath, QObject* parent)
    : QObject(parent), m_source(source), m_modulePath(modulePath)
{
}

QString ClickSound::installedModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../" VORNIK_SOUND_MODULE));
}

bool ClickSound::play()
{
    if (!m_loadTried) {
        m_loadTried = true;
        quietenNoAudioDeviceWarnings();
        // The module stays loaded for the rest of the run: the effect's code
        // lives in it. A module that is missing or cannot be loaded means
        // no sound; QLibrary reports nothing by itself.
        QLibrary module(m_modulePath);
        const auto create =
            reinterpret_cast<CreateSoundEffect>(module.resolve(createSoundEffectSymbol));
        // Loaded into memory once; the effect reads the whole file.
        if (create)
            m_effect = create(m_source, this);
    }
    if (!m_effect || failedToLoad(m_effect))
        return false;
    QMetaObject::invokeMethod(m_effect, "play");
    return true;
}

} // namespace vornik::app
