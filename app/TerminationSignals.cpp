/*
 * Carries a signal from the handler, where hardly any call is allowed, to the event loop, where
 * ordinary Qt code may run. The handler writes one byte per signal, the notifier wakes
 * readPendingSignals, and that emits received for each byte. The sockets are globals because a
 * handler gets no object pointer; they are opened before the handlers go in and closed after these
 * are taken out.
 */
#include "app/TerminationSignals.h"

#include <cerrno>
#include <cstdlib>
#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>

namespace vornik::app {

namespace {

// m_previous has one slot per entry, matched by index, so a longer list needs a longer array
// there.
constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0]: written by the handler; [1]: read by the notifier.
int signalSockets[2] = {-1, -1};

void writeSignalNumber(int signalNumber)
{
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: should the socket ever be full, the signal is dropped
    // rather than the handler stalling; an earlier one is still unread.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    Q_ASSERT(signalSockets[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSockets) != 0) {
        signalSockets[0] = signalSockets[1] = -1;
        // m_notifier stays null, so isValid is false and the destructor leaves the handlers alone.
        return;
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPendingSignals);

    struct sigaction action
    {
    };
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        ::sigaction(handledSignals[i], &action, &m_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!isValid())
        return;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        ::sigaction(handledSignals[i], &m_previous[i], nullptr);
    delete m_notifier;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void TerminationSignals::endProcessBy(int signalNumber)
{
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    // A blocked signal would stay pending when raised instead of ending the process.
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signalNumber);
    std::_Exit(128 + signalNumber); // not reached for the signals handled here
}

void TerminationSignals::readPendingSignals()
{
    unsigned char byte = 0;
    // The socket does not block, so once it is drained read returns -1 and the loop ends.
    while (::read(signalSockets[1], &byte, 1) == 1)
        emit received(int(byte));
}

} // namespace vornik::app
