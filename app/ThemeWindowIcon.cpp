#include "app/ThemeWindowIcon.h"

#include "app/FirstPaint.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace vornik::app::ThemeWindowIcon {

namespace {

void useThemeIcon(QWidget* mainWindow)
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral(VORNIK_APPLICATION_ID));
    if (themed.isNull())
        return;
    QApplication::setWindowIcon(themed);
    mainWindow->setWindowIcon(themed);
}

} // namespace

void install(QWidget* mainWindow, std::function<void()> afterLookup)
{
    // Every window of the application, the sheets included, shows the icon.
    QApplication::setWindowIcon(mainWindow->windowIcon());
    whenFirstPainted(mainWindow, [mainWindow, afterLookup = std::move(afterLookup)] {
        // After the paint has reached the screen, not inside it; the timer
        // goes with the window.
        QTimer::singleShot(0, mainWindow, [mainWindow, afterLookup] {
            useThemeIcon(mainWindow);
            if (afterLookup)
                afterLookup();
        });
    });
}

} // namespace vornik::app::ThemeWindowIcon
