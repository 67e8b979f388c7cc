// A window of another program, for window tests that need the focus to be
// elsewhere: it opens a small window, says "active" on its standard output
// once the window has the focus, and stays until it is ended.

#include <cstdio>
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Another program"));
    window.resize(240, 120);
    QObject::connect(&application, &QGuiApplication::applicationStateChanged,
                     [](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             std::fputs("active\n", stdout);
                             std::fflush(stdout);
                         }
                     });
    window.show();
    // Window managers may keep a new window of another program from taking
    // the focus; asked for it, they give it (on Wayland the compositor gives
    // a new window the focus itself).
    window.activateWindow();
    return application.exec();
}
