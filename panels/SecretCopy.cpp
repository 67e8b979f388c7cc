#include "panels/SecretCopy.h"

#include <QMimeData>

namespace vornik::panels {

namespace {

// The class is how a secret copy is told from any other data.
class SecretTextMimeData : public QMimeData
{
    Q_OBJECT
};

} // namespace

QString passwordManagerHintFormat()
{
    return QStringLiteral("x-kde-passwordManagerHint");
}

QByteArray secretHint()
{
    return QByteArrayLiteral("secret");
}

QString secretCopyMarkerFormat()
{
    return QStringLiteral("application/x-vornik-secret-copy");
}

QMimeData* makeSecretCopy(const QString& text)
{
    auto* copy = new SecretTextMimeData;
    // The text first: a program that takes the first format takes the text.
    copy->setText(text);
    copy->setData(passwordManagerHintFormat(), secretHint());
    copy->setData(secretCopyMarkerFormat(), QByteArrayLiteral("1"));
    return copy;
}

bool isSecretCopy(const QMimeData* data)
{
    return qobject_cast<const SecretTextMimeData*>(data) != nullptr;
}

} // namespace vornik::panels

#include "SecretCopy.moc"
