#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <memory>

class QNetworkReply;
class QNetworkRequest;
class ReplyBody;

// One exchange with a server, real or simulated, that reports exactly one outcome: success for
// every status the network layer accepts (200, 204, ...), failure with the HTTP status (0 when no
// reply arrived) and whether the exchange was cancelled, which is how the time-out ends it. A body
// longer than the bound (the build's reply bound unless set otherwise), received or inflated, is not
// read to its end: the exchange is cut off as soon as the length announced or received passes it,
// and fails. So does a compressed body that is broken, runs on past its end or ends early.
class NetworkOperation : public QObject
{
    Q_OBJECT

public:
    // A real exchange: owns the request; the access manager owns the reply, which is released
    // as soon as the outcome is reported.
    NetworkOperation(QNetworkRequest* request, QNetworkReply* reply, QObject* parent);
    // A simulated exchange, answered on the next turn of the event loop.
    NetworkOperation(int status, QByteArray const& data, QObject* parent);
    ~NetworkOperation() override;

    // Set before the event loop runs again, that is right after the operation was made.
    void setMaximumBodySize(qint64 bytes);
    // The failure reported was a body refused: past the bound, or compressed data that is broken,
    // runs on or stops short.
    bool refusedBody() const;

signals:
    void operationSucceed(int httpStatus, QByteArray data);
    void operationFailed(int httpStatus, QString error, bool cancelled);

public slots:
    void requestCompleted();
    void requestFailed(int httpStatus, QString error, bool cancelled);
    void simulateRequest();

private:
    void takeHeaders();
    // False when the body was refused, which has then been reported.
    bool takeBody();
    void refuseBody();
    void releaseReply();
    int replyStatus() const;

    QNetworkRequest* request = nullptr;
    // Guarded: the access manager deletes its replies when it goes, possibly before this operation.
    QPointer<QNetworkReply> reply;
    int status = 0;
    QByteArray data;
    qint64 maximumBodySize;
    std::unique_ptr<ReplyBody> body;
    bool bodyLimitExceeded = false;
    bool bodyRefused = false;
};
