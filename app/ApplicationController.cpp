#include "app/ApplicationController.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>

namespace vornik::app {

ApplicationController::ApplicationController(cipher::ToolPaths tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools)), m_mainWindow(std::make_unique<QMainWindow>())
{
    m_mainWindow->setWindowTitle(QStringLiteral("Vornik"));
    m_mainWindow->resize(800, 600);
}

ApplicationController::~ApplicationController() = default;

void ApplicationController::applicationDidFinishLaunching()
{
    placeWindow();
}

void ApplicationController::placeWindow()
{
    QWidget* window = m_mainWindow.get();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                                screen->availableGeometry()));
    window->show();
    window->raise();
    window->activateWindow();
    window->repaint();
}

} // namespace vornik::app
