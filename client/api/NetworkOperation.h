#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;
class QNetworkRequest;

// One exchange with a server, real or simulated, that reports exactly one outcome: success for
// every status the network layer accepts (200, 204, ...), failure with the HTTP status (0 when no
// reply arrived) and whether the exchange was cancelled, which is how the time-out ends it.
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

signals:
    void operationSucceed(int httpStatus, QByteArray data);
    void operationFailed(int httpStatus, QString error, bool cancelled);

public slots:
    void requestCompleted();
    void requestFailed(int httpStatus, QString error, bool cancelled);
    void simulateRequest();

private:
    void releaseReply();
    int replyStatus() const;

    QNetworkRequest* request = nullptr;
    QNetworkReply* reply = nullptr;
    int status = 0;
    QByteArray data;
};
