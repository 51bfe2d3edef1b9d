#include "NetworkOperation.h"

#include "LumatrelBuildSettings.h"
#include "NetworkReplyTimeout.h"
#include "ReplyBody.h"
#include "models/ReadableText.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <chrono>

namespace {
constexpr std::chrono::milliseconds replyTimeout { 10000 };

QString tooLargeText(qint64 maximumBodySize)
{
    return QStringLiteral("Reply larger than %1 bytes").arg(maximumBodySize);
}
} // namespace

NetworkOperation::NetworkOperation(QNetworkRequest* request, QNetworkReply* reply, QObject* parent)
    : QObject(parent)
    , request(request)
    , reply(reply)
    , maximumBodySize(LUMATREL_REPLY_MAX_BYTES)
{
    NetworkReplyTimeout::set(reply, replyTimeout);
    // The body is taken as it arrives, so that it is counted before Qt has gathered all of it.
    connect(reply, &QNetworkReply::metaDataChanged, this, &NetworkOperation::takeHeaders);
    connect(reply, &QNetworkReply::readyRead, this, &NetworkOperation::takeBody);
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
    , maximumBodySize(LUMATREL_REPLY_MAX_BYTES)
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

void NetworkOperation::setMaximumBodySize(qint64 bytes)
{
    maximumBodySize = bytes;
}

bool NetworkOperation::refusedBody() const
{
    return bodyRefused;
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
    if (!takeBody()) {
        return;
    }
    if (!body->end()) {
        refuseBody();
        return;
    }
    int const httpStatus = replyStatus();
    QByteArray const data = body->data();
    releaseReply();
    emit operationSucceed(httpStatus, data);
}

void NetworkOperation::requestFailed(int httpStatus, QString error, bool cancelled)
{
    // Released first, so that a receiver deleting this operation leaves nothing behind.
    releaseReply();
    // Qt's text carries the server's reason phrase, of any length; it is logged and may be shown.
    emit operationFailed(httpStatus, ReadableText::longText(error), cancelled);
}

void NetworkOperation::simulateRequest()
{
    if (status >= 200 && status <= 299 && data.size() > maximumBodySize) {
        bodyLimitExceeded = true;
        bodyRefused = true;
        emit operationFailed(status, tooLargeText(maximumBodySize), false);
    } else if (status >= 200 && status <= 299) {
        emit operationSucceed(status, data);
    } else {
        emit operationFailed(status, QStringLiteral("HTTP Status: %1").arg(status), false);
    }
}

void NetworkOperation::takeHeaders()
{
    if (!reply || body) {
        return;
    }
    body = std::make_unique<ReplyBody>(maximumBodySize);
    body->setContentEncoding(reply->rawHeader("Content-Encoding"));
    // A body that announces its length (compressed or not: the bound holds for what is received too)
    // is refused before any of it is read when that is too long.
    bool announced = false;
    qint64 const length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    if (announced && length > maximumBodySize) {
        bodyLimitExceeded = true;
        refuseBody();
    }
}

bool NetworkOperation::takeBody()
{
    takeHeaders();
    if (!reply) {
        return false;
    }
    if (!body->append(reply->readAll())) {
        bodyLimitExceeded = body->tooLarge();
        refuseBody();
        return false;
    }
    return true;
}

void NetworkOperation::refuseBody()
{
    bodyRefused = true;
    int const httpStatus = replyStatus();
    QString const error
        = bodyLimitExceeded ? tooLargeText(maximumBodySize) : QStringLiteral("Corrupt compressed reply");
    // Cut off at once: nothing more of this body is read, and the reply's own outcome stays unheard.
    reply->disconnect(this);
    reply->abort();
    releaseReply();
    emit operationFailed(httpStatus, error, false);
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
