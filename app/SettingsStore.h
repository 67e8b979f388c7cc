#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace vornik::app {

class ApplicationController;

// The choices the window keeps between starts, in
// $XDG_CONFIG_HOME/org.vornik.Vornik/Vornik.conf (~/.config by default):
// the main window's place and size, the chosen method, each panel's Encrypt
// or Decrypt, and the format texts and files are encrypted in.
//
// Nothing secret is ever stored here, nor anything that names what was
// worked on: not the password, not the numerical sequence or its starting
// number, not the texts, not a file's name or folder. The file is an
// ordinary readable file, and those stay in the window alone. The open and
// save panels keep starting in the home folder for the same reason.
class SettingsStore : public QObject
{
    Q_OBJECT

public:
    explicit SettingsStore(QObject* parent = nullptr);

    // The settings file, from the XDG configuration folder as it is now.
    static QString fileName();

    // Gives the controller's window the kept choices, before it is shown,
    // and keeps them again whenever the main window closes and when the
    // application ends.
    void attach(ApplicationController* controller);

    // Writes the window's present choices to the settings file.
    void save() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore() const;

    QPointer<ApplicationController> m_controller;
};

} // namespace vornik::app
