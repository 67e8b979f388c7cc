/*
 * Watches the clipboard and the selection, each with its own timer. A change that brings in a
 * secret copy starts the timer for that mode; when it runs out, clearIfSecret() looks at the
 * content again, so data that arrived meanwhile is left alone. Destruction clears both at once.
 */
#include "app/SecretClipboard.h"

#include "panels/PlainTextView.h"

#include <QGuiApplication>
#include <QTimer>

namespace vornik::app {

namespace {

// The order must match timerFor(): the clipboard has index 0, the selection 1.
constexpr QClipboard::Mode watchedModes[] = {QClipboard::Clipboard, QClipboard::Selection};

} // namespace

SecretClipboard::SecretClipboard(QObject* parent) : QObject(parent)
{
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        const QClipboard::Mode mode = watchedModes[i];
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        // clearDue is emitted even when nothing was left to clear, with cleared false.
        connect(timer, &QTimer::timeout, this,
                [this, mode] { emit clearDue(mode, clearIfSecret(mode)); });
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
    for (const QClipboard::Mode mode : watchedModes)
        clearIfSecret(mode);
}

QTimer* SecretClipboard::timerFor(QClipboard::Mode mode) const
{
    return m_timers[mode == QClipboard::Selection ? 1 : 0];
}

void SecretClipboard::followChange(QClipboard::Mode mode)
{
    // timerFor() would give any other mode the clipboard's timer. For the two watched modes,
    // start() restarts a running timer: with a delay of 60 seconds, copies at 0 and 40 seconds
    // lead to one clearing at 100.
    if (mode != QClipboard::Clipboard && mode != QClipboard::Selection)
        return;
    // Each new copy of plaintext gets the whole delay. Anything else leaves
    // the timer running: when it runs out, it finds no copy to clear.
    if (panels::PlainTextView::isSecretCopy(QGuiApplication::clipboard()->mimeData(mode)))
        timerFor(mode)->start(m_clearDelay);
}

bool SecretClipboard::clearIfSecret(QClipboard::Mode mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        return false;
    if (!panels::PlainTextView::isSecretCopy(clipboard->mimeData(mode)))
        return false;
    clipboard->clear(mode);
    return true;
}

} // namespace vornik::app
