/*
 * An event filter tests a drag's paths on entry, on each move and at the drop, by the same rule in
 * droppedPaths(). Accepted events stop here; the rest go to the base class, whose false lets the
 * watched widget handle them. The watched widgets are gathered once, in the constructor, so those
 * that take drops must exist by then.
 */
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

std::optional<QByteArrayList> FileDropTarget::droppedPaths(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return std::nullopt;
    QByteArrayList paths;
    for (const QUrl& url : urls) {
        // The URL's bytes, not toLocalFile(), which reads them as UTF-8.
        const QByteArray path = cipher::absoluteNativePath(cipher::nativePathOfUrl(url));
        if (path.isEmpty())
            return std::nullopt;
        const cipher::NativeFileStatus status = cipher::statusOf(path);
        // One entry that is neither refuses the whole drag: two files and a socket give nullopt,
        // not two paths.
        if (!status.isRegularFile && !status.isDirectory)
            return std::nullopt;
        paths << path;
    }
    return paths;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_enabled)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!droppedPaths(drag->mimeData()))
            break;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QByteArrayList> paths = droppedPaths(drop->mimeData());
        if (!paths)
            break;
        // A copy, whatever action was proposed: after a move the source may delete its originals.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The list is captured by value because paths is gone when the call runs; with this as
        // context, the call is discarded if the target is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, dropped = *paths] { emit pathsDropped(dropped); }, Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vornik::panels
