#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <functional>

class NetworkManager;
class NetworkOperation;
class QTimer;

// Fetches one absolute http or https address with a GET, in one attempt, and writes the body to a
// file. Success means a 2xx reply, within the size bound and accepted by the content check, whose
// every byte reached the file; on failure no partial file is left. Starts on the next turn of the
// event loop.
class DownloadRequest : public QObject
{
    Q_OBJECT

public:
    DownloadRequest(NetworkManager* manager, QUrl const& url, QString const& path, QObject* parent);
    ~DownloadRequest() override;

    // Both before the download starts. The bound is the build's reply bound unless set here.
    void setMaximumSize(qint64 bytes);
    // Gives why a body is refused, or an empty text to accept it; it may leave out of the body what is
    // not to be kept.
    void setContentCheck(std::function<QString(QByteArray&)> check);

    void execute();

signals:
    void completed(QString path);
    void failed(QString error);

public slots:
    void requestSucceed(int httpStatus, QByteArray data);
    void requestFailed(int httpStatus, QString error, bool cancelled);

private:
    void fail(QString const& error);
    void releaseOperation();

    NetworkManager* manager;
    NetworkOperation* operation = nullptr;
    QTimer* timer;
    QUrl url;
    QString path;
    qint64 maximumSize;
    std::function<QString(QByteArray&)> contentCheck;
};
