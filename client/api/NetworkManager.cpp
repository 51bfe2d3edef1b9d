/*
 * Turns one call into an HTTP exchange: post and get share operation, which hands the call to the
 * simulated reply table when that is on. Otherwise it encodes the parameters as a form, adds the
 * fixed headers and then the caller's, and wraps the access manager's reply and its request in a
 * new operation.
 */
#include "NetworkManager.h"

#include "LumatrelBuildSettings.h"
#include "NetworkManagerQA.h"
#include "NetworkOperation.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

NetworkManager::NetworkManager(QObject* parent)
    : QObject(parent)
    , accessManager(new QNetworkAccessManager(this))
{
}

NetworkOperation* NetworkManager::post(
    QUrl const& url, QMap<QString, QString> const& headers, QMap<QString, QString> const& params)
{
    return operation(true, url, headers, params);
}

NetworkOperation* NetworkManager::get(
    QUrl const& url, QMap<QString, QString> const& headers, QMap<QString, QString> const& params)
{
    return operation(false, url, headers, params);
}

// Example: {"b": "x y", "a": "é"} gives "a=%C3%A9&b=x%20y", because QMap yields keys in ascending
// order; an empty map gives an empty array.
QByteArray NetworkManager::encodeForm(QMap<QString, QString> const& params)
{
    QByteArray form;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!form.isEmpty()) {
            form += '&';
        }
        form += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return form;
}

NetworkOperation* NetworkManager::operation(
    bool post, QUrl const& url, QMap<QString, QString> const& headers, QMap<QString, QString> const& params)
{
    // Simulated answers see the raw maps, before any encoding, so mocks match on parameter values
    // as the caller gave them.
    if (NetworkManagerQA::enabled) {
        return NetworkManagerQA::answer(post, url, headers, params, this);
    }

    QByteArray const form = encodeForm(params);
    QUrl target = url;
    // GET replaces any query already on the URL with the form; POST leaves the URL as it is and
    // sends the form as the body.
    if (!post) {
        // The form is ASCII already; strict mode keeps every escape exactly as encoded.
        target.setQuery(form.isEmpty() ? QString() : QString::fromLatin1(form), QUrl::StrictMode);
    }

    auto* request = new QNetworkRequest(target);
    request->setSslConfiguration(QSslConfiguration::defaultConfiguration());
    request->setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request->setHeader(QNetworkRequest::UserAgentHeader,
        QStringLiteral("%1/%2 (%3)")
            .arg(QStringLiteral(LUMATREL_PRODUCT_NAME), QStringLiteral(LUMATREL_VERSION),
                QStringLiteral(LUMATREL_PLATFORM)));
    // What Qt would offer by itself; set here, it leaves the body compressed, and the operation
    // inflates it within the body's bound.
    request->setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("gzip, deflate"));
    // Caller headers come last, so one named Accept-Encoding replaces the value set above.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        request->setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }

    QNetworkReply* reply = post ? accessManager->post(*request, form) : accessManager->get(*request);
    // The request is on the heap because the operation takes it over and deletes it in its
    // destructor.
    return new NetworkOperation(request, reply, nullptr);
}
