#pragma once

// Shared by the text pipeline tests: a private runtime folder for the runs,
// a run shown as a method panel shows it, and a way to press Cancel in the
// busy dialog while the run is waited for.

#include "panels/BusyDialog.h"
#include "panels/RunSession.h"
#include "panels/TextPipeline.h"
#include "TextRunSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace pipeline_test {

// Points XDG_RUNTIME_DIR at a fresh folder, so that the test can see
// whatever a run leaves behind there.
class RuntimeFolder
{
public:
    RuntimeFolder()
        : m_old(qgetenv("XDG_RUNTIME_DIR")), m_wasSet(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    }
    ~RuntimeFolder()
    {
        if (m_wasSet)
            qputenv("XDG_RUNTIME_DIR", m_old);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // What is in the folder, less what the desktop's own services make in a
    // runtime folder (D-Bus, autolaunched on X11, makes "dbus-1").
    QStringList entries() const
    {
        QStringList found =
            QDir(m_dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        found.removeAll(QStringLiteral("dbus-1"));
        return found;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_wasSet;
};

inline vornik::panels::BusyDialog* visibleBusyDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<vornik::panels::BusyDialog*>(widget);
            dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Watches, while a run is waited for, for the busy dialog and presses its
// Cancel button once it is shown. Remembers what the dialog looked like.
class CancelPresser : public QObject
{
public:
    explicit CancelPresser(QObject* parent = nullptr) : QObject(parent)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &CancelPresser::poll);
        m_timer.start();
    }

    bool pressed() const { return m_pressed; }
    Qt::WindowModality modality() const { return m_modality; }
    QWidget* dialogParent() const { return m_parent; }
    bool stayedUpWhileStopping() const { return m_stayedUp; }

private:
    void poll()
    {
        auto* dialog = visibleBusyDialog();
        if (!dialog || m_pressed)
            return;
        m_modality = dialog->windowModality();
        m_parent = dialog->parentWidget();
        if (auto* button = dialog->findChild<QPushButton*>()) {
            m_pressed = true;
            QTest::mouseClick(button, Qt::LeftButton);
            // The dialog stays, blocking the window, until the tool has gone.
            m_stayedUp = dialog->isVisible() && !button->isEnabled();
        }
    }

    QTimer m_timer;
    bool m_pressed = false;
    bool m_stayedUp = false;
    Qt::WindowModality m_modality = Qt::NonModal;
    QWidget* m_parent = nullptr;
};

// Runs the source view's text through the pipeline as a method panel does:
// a run session on the window, the busy dialog after the delay, its Cancel
// cancelling the run. Returns once the run has ended.
inline vornik::cipher::PipelineResult ranInASession(vornik::panels::TextPipeline& pipeline,
                                                    QWidget* window, bool encrypting,
                                                    const QString& password,
                                                    std::chrono::milliseconds dialogDelay)
{
    vornik::panels::RunSession session(window, nullptr);
    if (!session.begin(QString()))
        return {};
    session.setCancel([&pipeline] { pipeline.cancel(); });
    session.setDelayedDialog(new vornik::panels::BusyDialog(QStringLiteral("Working…"), window),
                             dialogDelay);
    const vornik::cipher::PipelineResult result =
        finishedCall([&](vornik::panels::PasswordCipher::Done done) {
            if (encrypting)
                pipeline.encryptUsingPassword(password, std::move(done));
            else
                pipeline.decryptUsingPassword(password, std::move(done));
        });
    session.end(QString());
    return result;
}

} // namespace pipeline_test
