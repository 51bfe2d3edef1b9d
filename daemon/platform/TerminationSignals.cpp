#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may only touch async-signal-safe state: it writes the signal number into a
// pipe, and the event loop reads it (the self-pipe pattern). One pair per process.
int g_pipe[2] = { -1, -1 };

void writeSignalToPipe(int signalNumber)
{
    int const savedErrno = errno;
    unsigned char const byte = static_cast<unsigned char>(signalNumber);
    ssize_t const written = ::write(g_pipe[1], &byte, 1);
    (void)written; // a full pipe already holds a pending termination
    errno = savedErrno;
}

void setDisposition(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

constexpr int handledSignals[] = { SIGTERM, SIGINT };

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (g_pipe[0] != -1 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPendingSignals);
    for (int signalNumber : handledSignals) {
        setDisposition(signalNumber, writeSignalToPipe);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier) {
        return;
    }
    for (int signalNumber : handledSignals) {
        setDisposition(signalNumber, SIG_DFL);
    }
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPendingSignals()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        // A second signal while the service winds down ends the process the default way, so a
        // shutdown that hangs can still be cut short from the terminal.
        setDisposition(byte, SIG_DFL);
        emit received(byte);
    }
}
