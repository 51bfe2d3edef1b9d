/*
 * Drives rounds of connect and disconnect from the trace's lines. READY starts round one, and the
 * first VPN_CONNECTED of a round arms a hold timer that sends the disconnect. Each
 * VPN_DISCONNECTED then either starts the next round or ends with finished. Every line is printed
 * to a shared report stream, stamped with the seconds since construction.
 */
#include "ServiceClient.h"

#include "ClientEndpoint.h"
#include "NotificationTrace.h"

#include <QTimer>
#include <cstdio>

namespace {

FILE* g_report = stdout;

} // namespace

void ServiceClient::setReportStream(FILE* stream)
{
    // A null stream falls back to standard output, so print never writes to null.
    g_report = stream ? stream : stdout;
}

ServiceClient::ServiceClient(
    QString const& socketSuffix, OpenVPNConfigurationModel configuration, int holdSeconds, int rounds, QObject* parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_holdSeconds(holdSeconds)
    , m_rounds(rounds)
    , m_endpoint(new ClientEndpoint(socketSuffix, this))
    , m_trace(new NotificationTrace(m_endpoint, this))
{
    m_sinceStart.start();
    connect(m_trace, &NotificationTrace::recorded, this, &ServiceClient::onLine);
}

void ServiceClient::print(QString const& text) const
{
    // After 1234 ms, this prints "[   1.234] READY 2". The flush lets a reading script see each
    // line at once.
    std::fprintf(g_report, "[%8.3f] %s\n", m_sinceStart.elapsed() / 1000.0, qPrintable(text));
    std::fflush(g_report);
}

void ServiceClient::startRound()
{
    ++m_round;
    m_connected = false;
    QString const round = m_rounds > 1 ? QStringLiteral(" (round %1 of %2)").arg(m_round).arg(m_rounds) : QString();
    print(QStringLiteral("> VPN_CONNECT %1%2").arg(QString::fromStdString(m_configuration.name), round));
    m_sinceConnect.start();
    m_endpoint->sendConnect(m_configuration);
}

void ServiceClient::onLine(QString const& line)
{
    print(line);
    // Only the first READY starts a round; a later one, with m_round above 0, is only printed.
    if (line.startsWith(QStringLiteral("READY")) && m_round == 0) {
        startRound();
    } else if (line == QStringLiteral("FORBIDDEN")) {
        emit finished(2);
    } else if (line == QStringLiteral("VPN_CONNECTED") && !m_connected) {
        m_connected = true;
        // scripts/bench-service reads the figure from this line.
        print(QStringLiteral("Connected in %1 ms").arg(m_sinceConnect.nsecsElapsed() / 1e6, 0, 'f', 1));
        // The round is captured so that a timer from an earlier round, still pending after that
        // round ended, sends nothing.
        int const round = m_round;
        QTimer::singleShot(m_holdSeconds * 1000, this, [this, round] {
            if (round == m_round) {
                print(QStringLiteral("> VPN_DISCONNECT"));
                m_endpoint->sendDisconnect();
            }
        });
    } else if (line.startsWith(QStringLiteral("VPN_ERROR"))) {
        // An error does not stop the run at once; the next VPN_DISCONNECTED then ends it with
        // finished(1).
        m_failed = true;
    } else if (line == QStringLiteral("VPN_DISCONNECTED")) {
        // With 3 rounds, the disconnects after rounds 1 and 2 start new rounds. After round 3,
        // m_round equals m_rounds and finished(0) is emitted.
        if (m_failed || m_round >= m_rounds) {
            emit finished(m_failed ? 1 : 0);
        } else {
            startRound();
        }
    }
}
