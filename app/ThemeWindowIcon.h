#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vornik::app {

// The icon theme's icon for the application, by the application id, where
// the theme has one: it replaces the bundled icon that every window shows
// from the start. Reading the icon theme's index costs about a fifth of the
// window's start, so the theme is asked once the main window has been
// painted for the first time.
class ThemeWindowIcon : public QObject
{
    Q_OBJECT

public:
    // Gives the application the main window's (bundled) icon now, and the
    // theme's after the window's first paint.
    static void install(QWidget* mainWindow);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ThemeWindowIcon(QWidget* mainWindow);
    void useThemeIcon();

    QPointer<QWidget> m_mainWindow;
};

} // namespace vornik::app
