/*
 * Carries the main window's choices across runs through one INI file. attach() reads the file into
 * the controller first, then hooks up the two moments that write it back: a Close event on the
 * main window and the application's aboutToQuit. Both go through save(), which asks the controller
 * for its present state, so no copy of the choices is held here. Reading is tolerant: a value that
 * is missing or unknown never stops the start.
 */
#include "app/SettingsStore.h"

#include "app/ApplicationController.h"
#include "app/EncryptionFormatChoice.h"
#include "app/WindowPlacement.h"
#include "panels/MethodPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>

namespace vornik::app {

namespace {

// The keys and values of the settings file; these are all it ever holds.
const QString windowFrameKey = QStringLiteral("window/frame");
const QString windowSizeKey = QStringLiteral("window/size");
const QString windowMaximizedKey = QStringLiteral("window/maximized");
const QString methodKey = QStringLiteral("method");
const QString byPasswordValue = QStringLiteral("password");
const QString byNumericalSequenceValue = QStringLiteral("numerical-sequence");
const QString formatKey = QStringLiteral("encryption/format");
const QString nativeFormatValue = QStringLiteral("native");
const QString ageFormatValue = QStringLiteral("age");
const QString encryptValue = QStringLiteral("encrypt");
const QString decryptValue = QStringLiteral("decrypt");

// Each method has its own operation key, so Encrypt for one panel and Decrypt for the other can be
// kept side by side. restore() and save() must both take the key from here to stay in step.
QString operationKey(panels::EncryptionMethod method)
{
    return method == panels::EncryptionMethod::ByPassword
               ? QStringLiteral("password-panel/operation")
               : QStringLiteral("numerical-sequence-panel/operation");
}

QString operationValue(panels::PanelOperation operation)
{
    switch (operation) {
    case panels::PanelOperation::Encrypt:
        return encryptValue;
    case panels::PanelOperation::Decrypt:
        return decryptValue;
    case panels::PanelOperation::None:
        break;
    }
    // None has no text of its own; save() takes the empty string as a sign to write nothing.
    return {};
}

panels::PanelOperation operationFromValue(const QString& value)
{
    if (value == encryptValue)
        return panels::PanelOperation::Encrypt;
    if (value == decryptValue)
        return panels::PanelOperation::Decrypt;
    return panels::PanelOperation::None;
}

} // namespace

SettingsStore::SettingsStore(QObject* parent) : QObject(parent) {}

QString SettingsStore::fileName()
{
    // The generic folder has no application name added by Qt, so the identifier is put into the
    // path here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/" VORNIK_APPLICATION_ID "/Vornik.conf");
}

void SettingsStore::attach(ApplicationController* controller)
{
    m_controller = controller;
    restore();
    controller->mainWindow()->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SettingsStore::save);
}

void SettingsStore::restore() const
{
    const QSettings settings(fileName(), QSettings::IniFormat);
    ApplicationController* controller = m_controller;

    // A missing key gives an empty QRect (width 0) and a QSize of -1 by -1. Both fail isValid(),
    // so a first start keeps the controller's own placement.
    const QRect frame = settings.value(windowFrameKey).toRect();
    const QSize size = settings.value(windowSizeKey).toSize();
    if (frame.isValid() && size.isValid())
        controller->setKeptPlacement({frame, size, settings.value(windowMaximizedKey).toBool()});

    const QString method = settings.value(methodKey).toString();
    if (method == byPasswordValue)
        controller->chooseEncryptionMethod(panels::EncryptionMethod::ByPassword);
    else if (method == byNumericalSequenceValue)
        controller->chooseEncryptionMethod(panels::EncryptionMethod::ByNumericalSequence);

    // A panel without a stored or known value is given None, not left untouched.
    for (panels::MethodPanel* panel : controller->methodPanels())
        panel->chooseOperation(
            operationFromValue(settings.value(operationKey(panel->method())).toString()));

    if (settings.value(formatKey).toString() == ageFormatValue)
        controller->encryptionFormatChoice()->choose(cipher::EncryptionFormat::Age);
}

void SettingsStore::save() const
{
    const ApplicationController* controller = m_controller;
    // The QPointer is null before attach() and once the controller is destroyed, so a late
    // aboutToQuit writes nothing.
    if (!controller)
        return;
    QSettings settings(fileName(), QSettings::IniFormat);
    // The place of a shown window: a window that has been closed was kept
    // as it closed.
    if (const QMainWindow* window = controller->mainWindow(); window->isVisible()) {
        const WindowPlacement::Kept kept = WindowPlacement::keptOf(window);
        settings.setValue(windowFrameKey, kept.frame);
        settings.setValue(windowSizeKey, kept.size);
        settings.setValue(windowMaximizedKey, kept.maximized);
    }
    settings.setValue(methodKey,
                      controller->encryptionMethod() == panels::EncryptionMethod::ByPassword
                          ? byPasswordValue
                          : byNumericalSequenceValue);
    for (const panels::MethodPanel* panel : controller->methodPanels()) {
        // A panel at None leaves its key as it is, so an operation stored earlier stays in the
        // file.
        if (const QString value = operationValue(panel->chosenOperation()); !value.isEmpty())
            settings.setValue(operationKey(panel->method()), value);
    }
    settings.setValue(formatKey, controller->encryptionFormatChoice()->format() ==
                                         cipher::EncryptionFormat::Age
                                     ? ageFormatValue
                                     : nativeFormatValue);
    settings.sync();
}

bool SettingsStore::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees Close before the window handles it, while the window is still visible, so
    // save() can record its placement. The later save at quit finds it hidden and leaves those
    // keys alone.
    if (m_controller && watched == m_controller->mainWindow() && event->type() == QEvent::Close)
        save();
    // The base class returns false, so the event still reaches the window and closing goes on.
    return QObject::eventFilter(watched, event);
}

} // namespace vornik::app
