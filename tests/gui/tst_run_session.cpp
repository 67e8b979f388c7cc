/*
 * Exercises RunSession, which lets one run at a time go on in a window, holds controls while it
 * lasts and gives them back at its end. Every test gets a new window, controls and session from
 * init, begins a run, adds a cancel handler, a delayed dialog or a wait for the user where it
 * needs one, and ends the run. The effects are read from the widgets, the status bar, the
 * application's override cursor and the session's signals. Work is only pretended: nothing runs
 * between begin and end but the event loop.
 */
#include "panels/BusyDialog.h"
#include "panels/RunSession.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

using vornik::panels::BusyDialog;
using vornik::panels::RunSession;

class tst_RunSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneRunAtATimeWithEverythingHeldAndGivenBack();
    void delayedDialogComesOnlyForALongRunAndItsStopCancels();
    void cancelAskedBeforeTheJobCouldTakeItIsPassedOn();
    void waitingForTheUserShowsTheOrdinaryCursor();

private:
    // The window owns the controls behind the raw pointers below, so they are valid only until it
    // is reset, and init assigns them anew.
    std::unique_ptr<QMainWindow> m_window;
    QLineEdit* m_field = nullptr;
    QPushButton* m_button = nullptr;
    QLineEdit* m_other = nullptr;
    QAction* m_command = nullptr;
    std::unique_ptr<RunSession> m_session;
};

void tst_RunSession::init()
{
    m_window = std::make_unique<QMainWindow>();
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    m_field = new QLineEdit;
    m_button = new QPushButton(QStringLiteral("Go"));
    m_other = new QLineEdit;
    for (QWidget* widget : {static_cast<QWidget*>(m_field), static_cast<QWidget*>(m_button),
                            static_cast<QWidget*>(m_other)})
        layout->addWidget(widget);
    m_window->setCentralWidget(central);
    m_command = m_window->menuBar()->addAction(QStringLiteral("Command"));
    // The field and the command are registered once for every run; the button and the other field
    // are held only if a test passes them to begin.
    m_session = std::make_unique<RunSession>(m_window.get(), m_window->statusBar());
    m_session->holdDuringEveryRun(m_field);
    m_session->holdDuringEveryRun(m_command);
    m_window->show();
    m_window->activateWindow();
    // A widget has keyboard focus only in an active window, and the tests check who has the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_RunSession::cleanup()
{
    // The session was built on the window and its status bar, so it goes while both still exist.
    m_session.reset();
    m_window.reset();
    // The override cursor belongs to the whole application; one left behind here would show up in
    // the next test.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_RunSession::oneRunAtATimeWithEverythingHeldAndGivenBack()
{
    m_other->setEnabled(false); // a control that was off stays off
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
    QSignalSpy running(m_session.get(), &RunSession::runningChanged);

    QVERIFY(m_session->begin(QStringLiteral("Working…"), {m_button, m_other}));
    QVERIFY(m_session->isRunning());
    QCOMPARE(running.size(), 1);
    // The signal carries the new state: true for the begin here, false at index 1 after the end.
    QCOMPARE(running.at(0).at(0).toBool(), true);
    QVERIFY(!m_field->isEnabled());
    QVERIFY(!m_button->isEnabled());
    QVERIFY(!m_command->isEnabled());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Working…"));
    QVERIFY2(!m_session->begin(QStringLiteral("Second")), "a second run began");
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Working…"));

    QSignalSpy ended(m_session.get(), &RunSession::ended);
    m_session->end(QStringLiteral("Done"));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(running.size(), 2);
    QCOMPARE(running.at(1).at(0).toBool(), false);
    QVERIFY(!m_session->isRunning());
    QVERIFY(m_field->isEnabled());
    QVERIFY(m_button->isEnabled());
    QVERIFY(m_command->isEnabled());
    QVERIFY(!m_other->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Done"));
    // Disabling the field took its focus away, so finding the focus there again shows that the end
    // of the run gave it back.
    QTRY_VERIFY(m_field->hasFocus());

    // An end without a run changes nothing; a new run begins.
    m_session->end(QStringLiteral("Again"));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Done"));
    QVERIFY(m_session->begin(QString()));
    m_session->end(QString());
}

void tst_RunSession::delayedDialogComesOnlyForALongRunAndItsStopCancels()
{
    int cancels = 0;
    // A short run: its dialog never shows, and is gone at the end.
    QVERIFY(m_session->begin(QString()));
    // QPointer turns null when the dialog is deleted, so the check right after end shows that the
    // dialog is deleted at once and not merely hidden.
    QPointer<BusyDialog> shortDialog = new BusyDialog(QStringLiteral("Short"), m_window.get());
    m_session->setDelayedDialog(shortDialog, std::chrono::milliseconds(500));
    QTest::qWait(50);
    QVERIFY(!shortDialog->isVisible());
    QCOMPARE(m_session->shownDialog(), nullptr);
    m_session->end(QString());
    QVERIFY(shortDialog.isNull());

    // A long run: the dialog comes, window-modal; its Cancel cancels once.
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
    QVERIFY(m_session->begin(QString()));
    m_session->setCancel([&cancels] { ++cancels; });
    QPointer<BusyDialog> dialog = new BusyDialog(QStringLiteral("Long"), m_window.get());
    m_session->setDelayedDialog(dialog, std::chrono::milliseconds(20));
    QTRY_VERIFY(m_session->shownDialog() == dialog.data());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    // Escape and the button each ask to cancel. The count stays at 1, so the second request is not
    // passed on.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    QCOMPARE(cancels, 1);
    QVERIFY(m_session->isCancelling());
    QVERIFY2(dialog->isVisible(), "the dialog went before the run ended");
    m_session->end(QStringLiteral("Cancelled"));
    QVERIFY(dialog.isNull());
    QTRY_VERIFY(m_field->hasFocus());
    QCOMPARE(cancels, 1);
}

void tst_RunSession::cancelAskedBeforeTheJobCouldTakeItIsPassedOn()
{
    int cancels = 0;
    QVERIFY(m_session->begin(QString()));
    m_session->cancel();
    // No handler was there when cancel came, so the session remembers the request and calls the
    // handler as soon as it is set.
    m_session->setCancel([&cancels] { ++cancels; });
    QCOMPARE(cancels, 1);
    m_session->cancel();
    QCOMPARE(cancels, 1);
    m_session->end(QString());
    // The next run starts afresh.
    QVERIFY(m_session->begin(QString()));
    QVERIFY(!m_session->isCancelling());
    m_session->setCancel([&cancels] { ++cancels; });
    QCOMPARE(cancels, 1);
    m_session->end(QString());
}

void tst_RunSession::waitingForTheUserShowsTheOrdinaryCursor()
{
    QVERIFY(m_session->begin(QString()));
    m_session->setWaitingForUser(true);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Setting the same state twice must not stack: one false is enough to bring the busy cursor
    // back, and end then leaves none.
    m_session->setWaitingForUser(true);
    m_session->setWaitingForUser(false);
    QVERIFY(QApplication::overrideCursor());
    m_session->end(QString());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(tst_RunSession)
#include "tst_run_session.moc"
