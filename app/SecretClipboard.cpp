#include "app/SecretClipboard.h"

#include "app/WaylandClipboardClearer.h"
#include "panels/SecretCopy.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

namespace vornik::app {

namespace {

// The order must match timerFor(): the clipboard has index 0, the selection 1.
constexpr QClipboard::Mode watchedModes[] = {QClipboard::Clipboard, QClipboard::Selection};

// How long the application's end waits for wl-copy.
constexpr std::chrono::milliseconds clearingAtTheEndTimeout = std::chrono::seconds(2);

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::unique_ptr<WaylandClipboardClearer> waylandClearerIfAny()
{
    if (!onWayland())
        return nullptr;
    return std::make_unique<WaylandClipboardClearer>();
}

} // namespace

SecretClipboard::SecretClipboard(QObject* parent) : SecretClipboard(waylandClearerIfAny(), parent)
{
}

SecretClipboard::SecretClipboard(std::unique_ptr<WaylandClipboardClearer> waylandClearer,
                                 QObject* parent)
    : QObject(parent)
{
    if (waylandClearer && waylandClearer->isAvailable()) {
        m_waylandClearer = std::move(waylandClearer);
        connect(m_waylandClearer.get(), &WaylandClipboardClearer::finished, this,
                &SecretClipboard::finishClearing);
    }
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        const QClipboard::Mode mode = watchedModes[i];
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, mode] { clearWhenDue(mode); });
        m_timers[i] = timer;
    }
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            &SecretClipboard::followChange);
}

SecretClipboard::~SecretClipboard()
{
    // The clipboard is reached through the application object, so nothing is cleared once that is
    // gone.
    if (QGuiApplication::instance())
        clearSecrets();
}

void SecretClipboard::clearSecrets()
{
    for (const QClipboard::Mode mode : watchedModes) {
        // The window may be closed already, and with it the focus gone.
        if (m_waylandClearer && holdsSecretCopy(mode) &&
            QGuiApplication::applicationState() != Qt::ApplicationActive)
            static_cast<void>(m_waylandClearer->clearNow(mode, clearingAtTheEndTimeout));
        clearIfSecret(mode);
    }
}

QTimer* SecretClipboard::timerFor(QClipboard::Mode mode) const
{
    return m_timers[mode == QClipboard::Selection ? 1 : 0];
}

void SecretClipboard::treatCopiesAsSecret(QLineEdit* field)
{
    m_secretFields << field;
}

void SecretClipboard::treatCopiesAsSecret(QAbstractItemView* view)
{
    m_secretViews << view;
}

bool SecretClipboard::isCopiedFromASecretWidget(const QString& text) const
{
    if (text.isEmpty())
        return false;
    for (const QPointer<QLineEdit>& field : m_secretFields) {
        if (field && field->hasSelectedText() && field->selectedText() == text)
            return true;
    }
    for (const QPointer<QAbstractItemView>& view : m_secretViews) {
        if (view && view->hasFocus() &&
            view->currentIndex().data(Qt::DisplayRole).toString() == text)
            return true;
    }
    return false;
}

void SecretClipboard::followChange(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard && mode != QClipboard::Selection)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData(mode);
    // Qt's fields and tables copy as plain text; such a copy of a secret is
    // replaced at once, from within Qt's setting of it, so that the plain
    // one is never offered to another program. The replacement comes back
    // here as a secret copy.
    const bool ours =
        mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    if (ours && data && !panels::isSecretCopy(data) && isCopiedFromASecretWidget(data->text())) {
        clipboard->setMimeData(panels::makeSecretCopy(data->text()), mode);
        return;
    }
    // Each new copy of plaintext gets the whole delay. Anything else leaves
    // the timer running: when it runs out, it finds no copy to clear.
    if (panels::isSecretCopy(data))
        timerFor(mode)->start(m_clearDelay);
}

bool SecretClipboard::holdsSecretCopy(QClipboard::Mode mode) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        return false;
    return panels::isSecretCopy(clipboard->mimeData(mode));
}

void SecretClipboard::clearWhenDue(QClipboard::Mode mode)
{
    if (!holdsSecretCopy(mode)) {
        emit clearDue(mode, false);
        return;
    }
    // Without the focus, a Wayland client's own clearing may be ignored.
    if (m_waylandClearer && QGuiApplication::applicationState() != Qt::ApplicationActive) {
        m_waylandClearer->clear(mode);
        return;
    }
    emit clearDue(mode, clearIfSecret(mode));
}

void SecretClipboard::finishClearing(QClipboard::Mode mode, bool clearedElsewhere)
{
    // What wl-copy could not clear, Qt still may: some compositors let a
    // client clear its own copy without the focus.
    const bool cleared = clearedElsewhere || clearIfSecret(mode);
    emit clearDue(mode, cleared);
}

bool SecretClipboard::clearIfSecret(QClipboard::Mode mode)
{
    if (!holdsSecretCopy(mode))
        return false;
    QGuiApplication::clipboard()->clear(mode);
    return true;
}

} // namespace vornik::app
