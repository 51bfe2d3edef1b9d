/*
 * Bounds a reply's total running time with a single-shot timer that closes the reply if it is
 * still running when the timer fires; a reply that is already finished gets no timer.
 */
#include "NetworkReplyTimeout.h"

#include <QNetworkReply>
#include <QTimer>

NetworkReplyTimeout::NetworkReplyTimeout(QNetworkReply* reply, std::chrono::milliseconds timeout)
    : QObject(reply)
{
    if (reply && reply->isRunning()) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &NetworkReplyTimeout::onTimer);
        timer->start(timeout);
    }
}

void NetworkReplyTimeout::set(QNetworkReply* reply, std::chrono::milliseconds timeout)
{
    // Nothing is returned: the reply is its parent and deletes it.
    new NetworkReplyTimeout(reply, timeout);
}

void NetworkReplyTimeout::onTimer()
{
    auto* reply = qobject_cast<QNetworkReply*>(parent());
    if (reply && reply->isRunning()) {
        // Reported by the network layer as a cancelled operation, which the retrying exchange repeats.
        reply->close();
    }
}
