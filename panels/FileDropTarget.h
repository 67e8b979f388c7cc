#pragma once

#include <optional>
#include <QByteArray>
#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace vornik::panels {

// Takes one file dropped anywhere on a window, text views included: a drag
// that carries exactly one local regular file is accepted, and when it is
// dropped fileDropped() follows from the event loop (after the drop has been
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

    // The one local regular file that the data carries, if that is all it
    // carries: its absolute path, as the bytes the file system holds (the
    // name need not be UTF-8).
    static std::optional<QByteArray> droppedFile(const QMimeData* data);

signals:
    void fileDropped(const QByteArray& nativePath);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_enabled = true;
};

} // namespace vornik::panels
