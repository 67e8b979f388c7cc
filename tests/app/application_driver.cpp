// Not a test: the application as it starts from main(), with a scripted
// first action, for the tests that end a real application process.
//
//   VORNIK_DRIVER_TOOLS   folder holding the CRYPT and SHRED to use
//   VORNIK_DRIVER_ACTION  "encrypt": encrypt VORNIK_DRIVER_TEXT with the
//                         password panel once the window is up;
//                         "quit": quit at once (a start and nothing else);
//                         "offered": print what the window offers for a FILE
//                         given on the command line, and the widget with the
//                         focus, then quit;
//                         "run offered": type "driver password", confirm the
//                         offered FILE (and the password when asked), print the destination text
//                         when the command has ended, then quit; "encrypt, then quit": as
//                         "encrypt", then File > Quit while the run lives, and "Cancel the Run and
//                         Quit" in the question that follows;
//                         "await offer": wait until the window offers files
//                         (handed over by a later start), print the offer,
//                         and "active yes" once the window has come to the
//                         front (or "active no" after five seconds), then
//                         quit; it says "inactive" when another window takes
//                         the focus
//
// It prints "dumpable N" on standard output when the window is up.

#include "app/ApplicationController.h"
#include "app/ApplicationMain.h"
#include "app/FileOnLaunch.h"
#include "panels/FileCommands.h"
#include "panels/MessageSheets.h"
#include "panels/PendingFileBanner.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/PasswordConfirmer.h"

#include <cstdio>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <sys/prctl.h>

int main(int argc, char* argv[])
{
    vornik::app::LaunchOptions options;
    options.tools =
        vornik::cipher::ToolPaths::inDirectory(qEnvironmentVariable("VORNIK_DRIVER_TOOLS"));
    options.afterLaunch = [](vornik::app::ApplicationController& controller) {
        std::printf("dumpable %d\n", ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
        std::fflush(stdout);
        const QString action = qEnvironmentVariable("VORNIK_DRIVER_ACTION");
        if (action == QStringLiteral("quit")) {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        } else if (action == QStringLiteral("offered")) {
            // The strip shows once what it offers has been planned.
            QObject::connect(
                controller.fileOnLaunch(), &vornik::app::FileOnLaunch::offered, qApp,
                [&controller] {
                    const vornik::panels::PendingFileBanner* banner =
                        controller.pendingFileBanner();
                    const QWidget* focus = controller.mainWindow()->focusWidget();
                    std::printf("offered %s\nfocus %s\n",
                                banner->isVisible() ? qPrintable(banner->messageLabel()->text())
                                                    : "nothing",
                                focus ? qPrintable(focus->objectName()) : "none");
                    std::fflush(stdout);
                    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                },
                Qt::SingleShotConnection);
        } else if (action == QStringLiteral("run offered")) {
            (new PasswordConfirmer([] {
                return QStringLiteral("driver password");
            }))->setParent(qApp);
            QObject::connect(controller.fileCommands(), &vornik::panels::FileCommands::commandEnded,
                             qApp, [&controller] {
                                 std::printf(
                                     "destination %s",
                                     qPrintable(controller.destinationTextView()->toPlainText()));
                                 std::fflush(stdout);
                                 QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                             });
            controller.encryptionByPasswordBox()->encryptionDecryptionPasswordField()->setText(
                QStringLiteral("driver password"));
            QObject::connect(controller.fileOnLaunch(), &vornik::app::FileOnLaunch::offered,
                             controller.pendingFileBanner()->confirmButton(), &QPushButton::click,
                             Qt::SingleShotConnection);
        } else if (action == QStringLiteral("encrypt, then quit")) {
            vornik::panels::VNByPasswordBox* panel = controller.encryptionByPasswordBox();
            controller.sourceTextView()->setPlainText(qEnvironmentVariable("VORNIK_DRIVER_TEXT"));
            panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("driver password"));
            panel->performEncryptDecryptPasswordButton()->click();
            auto* quit =
                controller.mainWindow()->findChild<QAction*>(QStringLiteral("quitMenuItem"));
            QTimer::singleShot(500, quit, &QAction::trigger);
            auto* answer = new QTimer(qApp);
            QObject::connect(answer, &QTimer::timeout, qApp, [&controller] {
                if (QMessageBox* question = controller.messageSheets()->cancelRunQuestion()) {
                    if (auto* button = question->findChild<QPushButton*>(
                            QStringLiteral("cancelRunAndQuitButton"));
                        button && question->isVisible())
                        button->click();
                }
            });
            answer->start(50);
        } else if (action == QStringLiteral("await offer")) {
            // Says when another window takes the focus.
            QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                             [](Qt::ApplicationState state) {
                                 if (state != Qt::ApplicationActive) {
                                     std::printf("inactive\n");
                                     std::fflush(stdout);
                                 }
                             });
            QObject::connect(
                controller.fileOnLaunch(), &vornik::app::FileOnLaunch::offered, qApp,
                [&controller] {
                    std::printf("offered %s\n",
                                qPrintable(controller.pendingFileBanner()->messageLabel()->text()));
                    std::fflush(stdout);
                    QMainWindow* window = controller.mainWindow();
                    QElapsedTimer waited;
                    waited.start();
                    while (QApplication::activeWindow() != window && waited.elapsed() < 5000)
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                    const bool active = QApplication::activeWindow() == window;
                    std::printf("active %s\n", active ? "yes" : "no");
                    std::fflush(stdout);
                    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                });
        } else if (action == QStringLiteral("encrypt")) {
            vornik::panels::VNByPasswordBox* panel = controller.encryptionByPasswordBox();
            controller.sourceTextView()->setPlainText(qEnvironmentVariable("VORNIK_DRIVER_TEXT"));
            panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("driver password"));
            QTimer::singleShot(0, panel->performEncryptDecryptPasswordButton(),
                               &QPushButton::click);
        }
    };
    return vornik::app::runApplication(argc, argv, options);
}
