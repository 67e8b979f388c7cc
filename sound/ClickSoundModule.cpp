// The one entry point of the click sound's module. The application resolves
// it by name, so its signature is the contract:
//     QObject* vornik_create_sound_effect(const QUrl& source, QObject* parent)
// It returns a QSoundEffect that reads the whole sound from source into
// memory, owned by parent; the caller plays it and reads its status through
// the meta-object (play(), the "status" property).

#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT QObject* vornik_create_sound_effect(const QUrl& source, QObject* parent)
{
    auto* effect = new QSoundEffect(parent);
    effect->setSource(source);
    return effect;
}
