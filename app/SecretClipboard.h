#pragma once

#include <array>
#include <chrono>
#include <QClipboard>
#include <QObject>

class QTimer;

namespace vornik::app {

// Keeps copies of plaintext from outliving their use. When one of the text
// views puts plaintext on the clipboard (or, under X11, into the selection),
// that copy is cleared after a while if it is still there, and when the
// application ends; whatever else lands there meanwhile, another program's
// data or a copy of an encrypted text, stays as it is.
class SecretClipboard : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultClearDelay = std::chrono::seconds(60);

    explicit SecretClipboard(QObject* parent = nullptr);
    // Clears what is still a copy of plaintext.
    ~SecretClipboard() override;

    std::chrono::milliseconds clearDelay() const { return m_clearDelay; }
    // How long a copy of plaintext stays; for copies made from now on.
    void setClearDelay(std::chrono::milliseconds delay) { m_clearDelay = delay; }

    // Clears the clipboard and the selection where they still hold a copy
    // of plaintext from this application.
    void clearSecrets();

signals:
    // The delay of a copy of plaintext has run out; cleared says whether
    // the copy was still there and has gone.
    void clearDue(QClipboard::Mode mode, bool cleared);

private:
    void followChange(QClipboard::Mode mode);
    bool clearIfSecret(QClipboard::Mode mode);
    QTimer* timerFor(QClipboard::Mode mode) const;

    std::chrono::milliseconds m_clearDelay = defaultClearDelay;
    // One for the clipboard, one for the X11 selection.
    std::array<QTimer*, 2> m_timers{};
};

} // namespace vornik::app
