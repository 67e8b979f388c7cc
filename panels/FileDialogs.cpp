#include "panels/FileDialogs.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTreeView>

namespace vornik::panels {

namespace {

// Qt's own dialog (the one used where the desktop offers none) gives its
// list's Size, Type and Date Modified columns fixed widths that cut a size
// such as "570 bytes" and longer dates. Those columns are as wide as what
// they show, the names take the rest.
void sizeColumnsToContents(QFileDialog* dialog)
{
    for (QTreeView* list : dialog->findChildren<QTreeView*>()) {
        QHeaderView* header = list->header();
        if (header->count() < 2)
            continue;
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setMinimumSectionSize(header->fontMetrics().averageCharWidth() * 6);
    }
}

// Qt's own dialog opens at a size of its own, taller than a small screen at
// twice the size (1280×800 at 2×), which puts its Open and Cancel buttons
// off the screen; it is kept within the screen, with room for a frame.
void fitToScreen(QFileDialog* dialog)
{
    const QScreen* screen = dialog->screen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size() - QSize(16, 48);
    const QSize fitted = dialog->size().boundedTo(room).expandedTo(dialog->minimumSizeHint());
    if (fitted != dialog->size())
        dialog->resize(fitted);
}

// Qt builds the dialog's widgets when it is first shown; the columns are
// sized then.
class ColumnSizing : public QObject
{
public:
    explicit ColumnSizing(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            sizeColumnsToContents(m_dialog);
            fitToScreen(m_dialog);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QFileDialog* m_dialog;
};

} // namespace

QFileDialog* newFileDialog(QWidget* parent, const QString& title)
{
    auto* dialog = new QFileDialog(parent, title, QDir::homePath());
    new ColumnSizing(dialog);
    // QFileDialog's destructor has saved its history by the time QObject's
    // sends destroyed().
    QObject::connect(dialog, &QObject::destroyed, [] {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.beginGroup(QStringLiteral("FileDialog"));
        settings.remove(QStringLiteral("history"));
        settings.remove(QStringLiteral("lastVisited"));
    });
    return dialog;
}

} // namespace vornik::panels
