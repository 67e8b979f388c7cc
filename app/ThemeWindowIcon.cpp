#include "app/ThemeWindowIcon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace vornik::app {

ThemeWindowIcon::ThemeWindowIcon(QWidget* mainWindow)
    : QObject(mainWindow), m_mainWindow(mainWindow)
{
}

void ThemeWindowIcon::install(QWidget* mainWindow)
{
    // Every window of the application, the sheets included, shows the icon.
    QApplication::setWindowIcon(mainWindow->windowIcon());
    mainWindow->installEventFilter(new ThemeWindowIcon(mainWindow));
}

bool ThemeWindowIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // After the paint has reached the screen, not inside it.
        QTimer::singleShot(0, this, &ThemeWindowIcon::useThemeIcon);
    }
    return false;
}

void ThemeWindowIcon::useThemeIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral(VORNIK_APPLICATION_ID));
    if (!themed.isNull() && m_mainWindow) {
        QApplication::setWindowIcon(themed);
        m_mainWindow->setWindowIcon(themed);
    }
    deleteLater();
}

} // namespace vornik::app
