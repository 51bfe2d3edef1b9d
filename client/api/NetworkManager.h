#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

class NetworkOperation;
class QNetworkAccessManager;

// The desktop application's one HTTP client. Every exchange is a form sent with the same headers;
// the caller gets a fresh operation that reports exactly one outcome on a later turn of the event
// loop. No retry, no logging, no parsing here: NetworkRequest and DownloadRequest do that.
class NetworkManager : public QObject
{
    Q_OBJECT

public:
    explicit NetworkManager(QObject* parent = nullptr);

    // The caller owns the result, which is never null.
    NetworkOperation* post(
        QUrl const& url, QMap<QString, QString> const& headers, QMap<QString, QString> const& params);
    NetworkOperation* get(QUrl const& url, QMap<QString, QString> const& headers, QMap<QString, QString> const& params);

    // Each key and value percent-encoded as UTF-8 on its own (a space as %20, never "+", which a form
    // decoder would read as a space), in ascending key order, joined by "&".
    static QByteArray encodeForm(QMap<QString, QString> const& params);

private:
    NetworkOperation* operation(
        bool post, QUrl const& url, QMap<QString, QString> const& headers, QMap<QString, QString> const& params);

    QNetworkAccessManager* accessManager;
};
