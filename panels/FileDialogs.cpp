#include "panels/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace vornik::panels {

QFileDialog* newFileDialog(QWidget* parent, const QString& title)
{
    auto* dialog = new QFileDialog(parent, title, QDir::homePath());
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
