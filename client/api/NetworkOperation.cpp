#include "NetworkOperation.h"

#include "NetworkReplyTimeout.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <chrono>

namespace {
constexpr std::chrono::milliseconds replyTimeout { 10000 };
}

NetworkOperation::NetworkOperation(QNetworkRequest* request, QNetworkReply* reply, QObject* parent)
    : QObject(parent)
    , request(request)
    , reply(reply)
{
    NetworkReplyTimeout::set(reply, replyTimeout);
    connect(reply, &QNetworkReply::finished, this, &NetworkOperation::requestCompleted);
    connect(reply, &QNetworkReply::errorOccurred, this, [this](QNetworkReply::NetworkError code) {
        if (this->reply) {
            requestFailed(replyStatus(), this->reply->errorString(), code == QNetworkReply::OperationCanceledError);
        }
    });
    // A reply that ended before anyone could listen still reports, on the next turn.
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(this, &NetworkOperation::requestCompleted, Qt::QueuedConnection);
    }
}

NetworkOperation::NetworkOperation(int status, QByteArray const& data, QObject* parent)
    : QObject(parent)
    , status(status)
    , data(data)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &NetworkOperation::simulateRequest);
    timer->start(0);
}

NetworkOperation::~NetworkOperation()
{
    if (reply) {
        // Nobody listens any more: the reply runs to its end (the time-out still guards it) and is
        // then released, so nothing of this exchange stays behind.
        reply->disconnect(this);
        if (reply->isFinished()) {
            reply->deleteLater();
        } else {
            connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        }
    }
    delete request;
}

void NetworkOperation::requestCompleted()
{
    if (!reply) {
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // The error signal normally comes first; a reply that finished without it still reports once.
        requestFailed(replyStatus(), reply->errorString(), reply->error() == QNetworkReply::OperationCanceledError);
        return;
    }
    int const httpStatus = replyStatus();
    QByteArray const body = reply->readAll();
    releaseReply();
    emit operationSucceed(httpStatus, body);
}

void NetworkOperation::requestFailed(int httpStatus, QString error, bool cancelled)
{
    // Released first, so that a receiver deleting this operation leaves nothing behind.
    releaseReply();
    emit operationFailed(httpStatus, error, cancelled);
}

void NetworkOperation::simulateRequest()
{
    if (status >= 200 && status <= 299) {
        emit operationSucceed(status, data);
    } else {
        emit operationFailed(status, QStringLiteral("HTTP Status: %1").arg(status), false);
    }
}

void NetworkOperation::releaseReply()
{
    if (reply) {
        reply->disconnect(this);
        reply->deleteLater();
        reply = nullptr;
    }
}

int NetworkOperation::replyStatus() const
{
    return reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}
