#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class NetworkManager;
class NetworkOperation;
class QTimer;

// A named exchange with the backend that logs every step under "NETWORK", repeats an attempt the
// server could not serve (500, 502, 503, 504) or that timed out, at most three attempts with waits
// of 1 and 2 seconds, and accepts only a reply that is a JSON object within the reply bound. The
// first attempt starts on the next turn of the event loop. After its one final signal it releases
// itself.
class NetworkRequest : public QObject
{
    Q_OBJECT

public:
    static NetworkRequest* post(NetworkManager* manager, QString const& name, QUrl const& url,
        QMap<QString, QString> const& headers, QMap<QString, QString> const& params, QObject* parent);
    static NetworkRequest* get(NetworkManager* manager, QString const& name, QUrl const& url,
        QMap<QString, QString> const& headers, QMap<QString, QString> const& params, QObject* parent);

    NetworkRequest(NetworkManager* manager, QString const& name, bool post, QUrl const& url,
        QMap<QString, QString> const& headers, QMap<QString, QString> const& params, QObject* parent);
    ~NetworkRequest() override;

    void execute();

signals:
    void completed(QVariantMap map);
    void failed(QString error);

public slots:
    void requestSucceed(int httpStatus, QByteArray data);
    void requestFailed(int httpStatus, QString error, bool cancelled);

private:
    void refuseBody(int httpStatus, QString const& error);
    void finish();

    NetworkManager* manager;
    NetworkOperation* operation = nullptr;
    QString name;
    bool isPost;
    QUrl url;
    QMap<QString, QString> params;
    QMap<QString, QString> headers;
    QTimer* timer;
    int maximumAttempts = 3;
    int attemptCount = 0;
    int retryStep = 1000;
};
