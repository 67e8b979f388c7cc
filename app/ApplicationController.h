#pragma once

#include "cipher/ToolPaths.h"

#include <QObject>
#include <memory>

class QMainWindow;

namespace vornik::app {

// The application's central object: builds the main window, holds the
// references to everything in it and serves the menu commands.
class ApplicationController : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationController(cipher::ToolPaths tools, QObject* parent = nullptr);
    ~ApplicationController() override;

    QMainWindow* mainWindow() const { return m_mainWindow.get(); }

    void applicationDidFinishLaunching();
    void placeWindow();

private:
    cipher::ToolPaths m_tools;
    std::unique_ptr<QMainWindow> m_mainWindow;
};

} // namespace vornik::app
