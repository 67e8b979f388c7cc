#pragma once

#include <optional>
#include <QByteArrayList>
#include <QObject>
#include <QString>
#include <QStringList>

class QMimeData;
class QWidget;

namespace vornik::panels {

// Takes files and folders dropped anywhere on a window, text views included:
// a drag that carries only local regular files and folders is accepted, and
// when it is dropped pathsDropped() follows from the event loop (after the drop has been
// answered, so that the file manager is not kept waiting). Every other drag,
// a dragged text among them, goes on to the widget under the pointer, and
// so does every drag while the target is off (a command is under way).
class FileDropTarget : public QObject
{
    Q_OBJECT

public:
    // Watches the window and every widget in it that takes drops.
    explicit FileDropTarget(QWidget* window);

    // While off, every drag goes on as if the target were not there.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // The local regular files and folders that the data carries, if that is
    // all it carries: their absolute paths, as the bytes the file system
    // holds (a name need not be UTF-8).
    static std::optional<QByteArrayList> droppedPaths(const QMimeData* data);

signals:
    void pathsDropped(const QByteArrayList& nativePaths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_enabled = true;
};

} // namespace vornik::panels
