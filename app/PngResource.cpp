#include "app/PngResource.h"

#include <QImageReader>

namespace vornik::app {

QImage readPngResource(const QString& path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    // With the format named and detection off, the reader goes straight to
    // the built-in handler for it.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace vornik::app
