#pragma once

#include <QObject>

namespace vornik::panels {

// The system alert sound. Every beep of the panels goes through here, and
// each one is also announced by the signal, so that a test (or an
// accessibility aid) can tell that it happened on platforms where the sound
// itself does nothing.
class SystemBeep : public QObject
{
    Q_OBJECT

public:
    static SystemBeep* instance();

    // Sounds the beep and emits sounded().
    static void sound();

signals:
    void sounded();

private:
    SystemBeep() = default;
};

} // namespace vornik::panels
