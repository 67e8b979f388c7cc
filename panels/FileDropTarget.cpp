#include "panels/FileDropTarget.h"

#include "cipher/NativeFileNames.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace vornik::panels {

FileDropTarget::FileDropTarget(QWidget* window) : QObject(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget->acceptDrops())
            widget->installEventFilter(this);
    }
}

std::optional<QByteArray> FileDropTarget::droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    // The URL's bytes, not toLocalFile(), which reads them as UTF-8.
    const QByteArray path = cipher::absoluteNativePath(cipher::nativePathOfUrl(urls.first()));
    if (path.isEmpty() || !cipher::statusOf(path).isRegularFile)
        return std::nullopt;
    return path;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_enabled)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!droppedFile(drag->mimeData()))
            break;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QByteArray> path = droppedFile(drop->mimeData());
        if (!path)
            break;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        QMetaObject::invokeMethod(
            this, [this, file = *path] { emit fileDropped(file); }, Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vornik::panels
