#pragma once

#include <csignal>
#include <QObject>

class QSocketNotifier;

namespace vornik::app {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal, so that the application
// can end in order (stop the cipher program, remove its folder, quit) instead
// of being cut off with plaintext left behind. The handler only writes the
// signal's number into a socket pair; the event loop reads it from there.
// One object at a time; it puts the earlier handlers back when it goes.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place.
    bool isValid() const { return m_notifier != nullptr; }

    // Ends the process by the signal with its default action, so that whoever
    // started the application sees how it ended. Call once everything is
    // cleaned up.
    [[noreturn]] static void endProcessBy(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void readPendingSignals();

    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
};

} // namespace vornik::app
