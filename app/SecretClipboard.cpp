#include "app/SecretClipboard.h"

#include "panels/SecretCopy.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

namespace vornik::app {

namespace {

constexpr QClipboard::Mode watchedModes[] = {QClipboard::Clipboard, QClipboard::Selection};

} // namespace

SecretClipboard::SecretClipboard(QObject* parent) : QObject(parent)
{
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        const QClipboard::Mode mode = watchedModes[i];
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this,
                [this, mode] { emit clearDue(mode, clearIfSecret(mode)); });
        m_timers[i] = timer;
    }
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            &SecretClipboard::followChange);
}

SecretClipboard::~SecretClipboard()
{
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

bool SecretClipboard::clearIfSecret(QClipboard::Mode mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        return false;
    if (!panels::isSecretCopy(clipboard->mimeData(mode)))
        return false;
    clipboard->clear(mode);
    return true;
}

} // namespace vornik::app
