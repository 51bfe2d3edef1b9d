#pragma once

#include <QObject>
#include <chrono>

class QNetworkReply;
class QTimer;

// Closes a reply that is still running a fixed time after it was sent, however slowly bytes keep
// arriving (Qt's own transfer time-out only measures inactivity). It lives as the reply's child.
class NetworkReplyTimeout : public QObject
{
    Q_OBJECT

public:
    NetworkReplyTimeout(QNetworkReply* reply, std::chrono::milliseconds timeout);

    static void set(QNetworkReply* reply, std::chrono::milliseconds timeout);

private slots:
    void onTimer();

private:
    QTimer* timer = nullptr;
};
