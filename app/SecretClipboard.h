#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <QClipboard>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QLineEdit;
class QTimer;

namespace vornik::app {

class WaylandClipboardClearer;

// Keeps copies of plaintext from outliving their use. When one of the text
// views puts plaintext on the clipboard (or, under X11, into the selection),
// that copy is cleared after a while if it is still there, and when the
// application ends; whatever else lands there meanwhile, another program's
// data or a copy of an encrypted text, stays as it is. The same goes for a
// copy made from a field or a table that holds a secret: a shown password,
// the numbers of a sequence. Those widgets copy as Qt's do; the copy is made
// a secret copy (panels/SecretCopy.h) the moment it reaches the clipboard,
// before any other program can ask for it.
//
// On Wayland a client may change the clipboard only while it has the
// keyboard focus: when the delay runs out while another window has it, or
// when the application ends, the copy is cleared through wl-clipboard's
// tools (WaylandClipboardClearer), where they are installed.
class SecretClipboard : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultClearDelay = std::chrono::seconds(60);

    explicit SecretClipboard(QObject* parent = nullptr);
    // Clears through the given clearer on Wayland (tests give one that runs
    // tools of their own); no clearer, or one without its tools, leaves
    // clearing to Qt.
    SecretClipboard(std::unique_ptr<WaylandClipboardClearer> waylandClearer, QObject* parent);
    // Clears what is still a copy of plaintext.
    ~SecretClipboard() override;

    std::chrono::milliseconds clearDelay() const { return m_clearDelay; }
    // How long a copy of plaintext stays; for copies made from now on.
    void setClearDelay(std::chrono::milliseconds delay) { m_clearDelay = delay; }

    // Clears the clipboard and the selection where they still hold a copy
    // of plaintext from this application.
    void clearSecrets();

    // Copies of the field's selected text are secret copies.
    void treatCopiesAsSecret(QLineEdit* field);
    // Copies of the view's current cell, made while it has the focus, are
    // secret copies.
    void treatCopiesAsSecret(QAbstractItemView* view);

signals:
    // The delay of a copy of plaintext has run out and its clearing is
    // over; cleared says whether the copy was still there and has gone.
    void clearDue(QClipboard::Mode mode, bool cleared);

private:
    void followChange(QClipboard::Mode mode);
    bool isCopiedFromASecretWidget(const QString& text) const;
    bool holdsSecretCopy(QClipboard::Mode mode) const;
    void clearWhenDue(QClipboard::Mode mode);
    void finishClearing(QClipboard::Mode mode, bool clearedElsewhere);
    bool clearIfSecret(QClipboard::Mode mode);
    QTimer* timerFor(QClipboard::Mode mode) const;

    std::chrono::milliseconds m_clearDelay = defaultClearDelay;
    // One for the clipboard, one for the X11 selection.
    std::array<QTimer*, 2> m_timers{};
    // Set on Wayland where wl-clipboard is installed.
    std::unique_ptr<WaylandClipboardClearer> m_waylandClearer;
    QList<QPointer<QLineEdit>> m_secretFields;
    QList<QPointer<QAbstractItemView>> m_secretViews;
};

} // namespace vornik::app
