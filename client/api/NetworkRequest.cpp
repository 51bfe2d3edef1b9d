/*
 * Wraps one backend call in attempts. The constructor queues execute on a zero timer; execute asks
 * the manager for a fresh operation and connects its two signals here. A success is parsed as a
 * JSON object, and a retriable failure restarts the same timer with a longer wait. Every final
 * path emits once and then calls finish, which deletes this object later.
 */
#include "NetworkRequest.h"

#include "LoggerManager.h"
#include "NetworkManager.h"
#include "NetworkOperation.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

QString const logCategory = QStringLiteral("NETWORK");

void log(QString const& message)
{
    // Without a logger instance the message is dropped.
    if (auto* logger = LoggerManager::instance()) {
        logger->logDebug(logCategory, message);
    }
}

// Overloaded servers and attempts cut off by the time-out deserve another try; nothing else does.
bool isRetriable(int httpStatus, bool cancelled)
{
    return cancelled || httpStatus == 500 || httpStatus == 502 || httpStatus == 503 || httpStatus == 504;
}

} // namespace

NetworkRequest* NetworkRequest::post(NetworkManager* manager, QString const& name, QUrl const& url,
    QMap<QString, QString> const& headers, QMap<QString, QString> const& params, QObject* parent)
{
    return new NetworkRequest(manager, name, true, url, headers, params, parent);
}

NetworkRequest* NetworkRequest::get(NetworkManager* manager, QString const& name, QUrl const& url,
    QMap<QString, QString> const& headers, QMap<QString, QString> const& params, QObject* parent)
{
    return new NetworkRequest(manager, name, false, url, headers, params, parent);
}

NetworkRequest::NetworkRequest(NetworkManager* manager, QString const& name, bool post, QUrl const& url,
    QMap<QString, QString> const& headers, QMap<QString, QString> const& params, QObject* parent)
    : QObject(parent)
    , manager(manager)
    , name(name)
    , isPost(post)
    , url(url)
    , params(params)
    , headers(headers)
    , timer(new QTimer(this))
{
    // The zero delay lets the creator connect completed and failed before the first attempt runs.
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &NetworkRequest::execute);
    timer->start(0);
}

NetworkRequest::~NetworkRequest()
{
    // A retry waiting on the timer and an operation still in flight can no longer reach this
    // object once it goes.
    timer->disconnect(this);
    if (operation) {
        operation->disconnect(this);
        operation->deleteLater();
    }
}

void NetworkRequest::execute()
{
    ++attemptCount;
    if (attemptCount == 1) {
        log(QStringLiteral("Request '%1' started").arg(name));
    } else {
        log(QStringLiteral("Request '%1' restarted (retry no %2)").arg(name).arg(attemptCount));
    }
    // The operation of the previous, failed attempt is released before its replacement is made.
    if (operation) {
        operation->disconnect(this);
        operation->deleteLater();
    }
    operation = isPost ? manager->post(url, headers, params) : manager->get(url, headers, params);
    connect(operation, &NetworkOperation::operationSucceed, this, &NetworkRequest::requestSucceed);
    connect(operation, &NetworkOperation::operationFailed, this, &NetworkRequest::requestFailed);
}

void NetworkRequest::requestSucceed(int, QByteArray data)
{
    QJsonDocument const document = QJsonDocument::fromJson(data);
    // An array or malformed text is a failure too, and the HTTP status is not looked at.
    if (document.isNull() || !document.isObject()) {
        emit failed(tr("Cannot parse server response"));
    } else {
        log(QStringLiteral("Request '%1' succeed").arg(name));
        emit completed(document.object().toVariantMap());
    }
    finish();
}

void NetworkRequest::requestFailed(int httpStatus, QString error, bool cancelled)
{
    // A refused body is final and skips the retry check.
    if (operation && operation->refusedBody()) {
        refuseBody(httpStatus, error);
        return;
    }
    bool const retry = attemptCount < maximumAttempts && isRetriable(httpStatus, cancelled);
    // One .arg() for all: the error carries the reason phrase, whose own "%1" must stay as it is.
    log(QStringLiteral("Request '%1' failed: %2 (HTTP status: %3)").arg(name, error, QString::number(httpStatus)));
    if (retry) {
        // Waits grow with each attempt: after attempt 1 fails the next starts in 1000 ms, and
        // after attempt 2 in 2000 ms. Attempt 3 reaches the limit of 3, so its failure is emitted.
        int const delay = retryStep * attemptCount;
        log(QStringLiteral("Restart request '%1' in %2 seconds").arg(name).arg(delay / 1000));
        timer->start(delay);
        return;
    }
    emit failed(error);
    finish();
}

void NetworkRequest::refuseBody(int httpStatus, QString const& error)
{
    // Refused like a reply that cannot be parsed; asking again would not make it smaller or whole.
    log(QStringLiteral("Request '%1' failed: %2 (HTTP status: %3)").arg(name, error, QString::number(httpStatus)));
    emit failed(tr("Cannot parse server response"));
    finish();
}

// A receiver must not keep this pointer after completed or failed arrives.
void NetworkRequest::finish()
{
    // Nothing refers to a finished exchange; it goes once its final signal has been delivered.
    deleteLater();
}
