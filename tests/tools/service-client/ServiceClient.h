// A client of the running service: connects with one profile, prints the notifications as they
// arrive, holds the session for a while, disconnects, and repeats for a number of rounds.
#pragma once

#include "OpenVPNConfigurationModel.h"

#include <QElapsedTimer>
#include <QObject>
#include <cstdio>

class ClientEndpoint;
class NotificationTrace;

class ServiceClient : public QObject
{
    Q_OBJECT

public:
    ServiceClient(QString const& socketSuffix, OpenVPNConfigurationModel configuration, int holdSeconds, int rounds,
        QObject* parent = nullptr);

    // Where the notifications and round figures are printed (standard output by default).
    static void setReportStream(FILE* stream);

signals:
    // 0 when every round connected and disconnected, 1 after an error, 2 when the service is taken.
    void finished(int exitCode);

private:
    void onLine(QString const& line);
    void startRound();
    void print(QString const& text) const;

    OpenVPNConfigurationModel m_configuration;
    int m_holdSeconds;
    int m_rounds;
    int m_round = 0;
    bool m_failed = false;
    bool m_connected = false;
    ClientEndpoint* m_endpoint;
    NotificationTrace* m_trace;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceConnect;
};
