/*
 * Holds the simulated replies in static state shared by the whole process. enable empties the list
 * and turns it on; post, get and their Once forms append a mock and hand back a reference for
 * chained setup. answer, called by NetworkManager, returns an operation for the first mock that
 * matches and drops a Once mock after that use. With no match it logs the exchange and throws.
 */
#include "NetworkManagerQA.h"

#include "NetworkOperation.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>
#include <stdexcept>

bool NetworkManagerQA::enabled = false;
std::list<NetworkManagerQA::RequestMock> NetworkManagerQA::requests;

namespace {

// Never written to the log, not even for a simulated exchange.
QSet<QString> const maskedParams { QStringLiteral("password"), QStringLiteral("apple_id_token"),
    QStringLiteral("google_id_token"), QStringLiteral("provider"), QStringLiteral("deviceid") };

// Keys come out sorted, since QJsonObject keeps them ordered; with mask set, a listed parameter
// name shows "***" whatever its value.
QString indentedJson(QMap<QString, QString> const& map, bool mask)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        object.insert(it.key(), mask && maskedParams.contains(it.key()) ? QStringLiteral("***") : it.value());
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// Subset test: every wanted key must be present with an equal value, extra given keys are ignored,
// and an empty wanted map matches anything. So {a:1} is in {a:1, b:2} but not in {a:2}.
bool containsAll(QMap<QString, QString> const& wanted, QMap<QString, QString> const& given)
{
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        auto const found = given.constFind(it.key());
        if (found == given.cend() || found.value() != it.value()) {
            return false;
        }
    }
    return true;
}

} // namespace

// Until a return call changes them, a mock answers status 200 with an empty body.
NetworkManagerQA::RequestMock::RequestMock(bool once, bool post, QUrl const& url)
    : once(once)
    , post(post)
    , url(url)
{
}

// Replaces the whole expected map, while withParam adds one entry to a separate map; matches
// treats both as subset checks.
NetworkManagerQA::RequestMock& NetworkManagerQA::RequestMock::setParams(QMap<QString, QString> const& params)
{
    this->params = params;
    return *this;
}

NetworkManagerQA::RequestMock& NetworkManagerQA::RequestMock::withParam(QString const& name, QString const& value)
{
    requiredParams.insert(name, value);
    return *this;
}

NetworkManagerQA::RequestMock& NetworkManagerQA::RequestMock::withoutParam(QString const& name)
{
    forbiddenParams.insert(name);
    return *this;
}

// Only the status changes; simulateRequest decides by range, so any value from 200 to 299 set here
// still answers as success.
NetworkManagerQA::RequestMock& NetworkManagerQA::RequestMock::returnError(int status)
{
    this->status = status;
    return *this;
}

NetworkManagerQA::RequestMock& NetworkManagerQA::RequestMock::returnNotFoundError()
{
    return returnError(404);
}

NetworkManagerQA::RequestMock& NetworkManagerQA::RequestMock::returnInternalServerError()
{
    return returnError(500);
}

NetworkManagerQA::RequestMock& NetworkManagerQA::RequestMock::returnData(QByteArray const& data)
{
    this->data = data;
    return *this;
}

NetworkManagerQA::RequestMock& NetworkManagerQA::RequestMock::returnText(QString const& text)
{
    return returnData(text.toUtf8());
}

NetworkManagerQA::RequestMock& NetworkManagerQA::RequestMock::returnJson(QMap<QString, QVariant> const& json)
{
    return returnData(QJsonDocument(QJsonObject::fromVariantMap(json)).toJson(QJsonDocument::Indented));
}

// URL equality is exact, query included. The headers field has no chaining setter; left empty, it
// accepts any headers.
bool NetworkManagerQA::RequestMock::matches(
    bool post, QUrl const& url, QMap<QString, QString> const& headers, QMap<QString, QString> const& params) const
{
    if (this->post != post || this->url != url) {
        return false;
    }
    if (!containsAll(this->params, params) || !containsAll(requiredParams, params)) {
        return false;
    }
    for (auto const& name : forbiddenParams) {
        if (params.contains(name)) {
            return false;
        }
    }
    return containsAll(this->headers, headers);
}

void NetworkManagerQA::enable()
{
    enabled = true;
    requests.clear();
}

void NetworkManagerQA::disable()
{
    enabled = false;
}

NetworkManagerQA::RequestMock& NetworkManagerQA::post(QUrl const& url)
{
    return mock(url, true, false);
}

NetworkManagerQA::RequestMock& NetworkManagerQA::postOnce(QUrl const& url)
{
    return mock(url, true, true);
}

NetworkManagerQA::RequestMock& NetworkManagerQA::get(QUrl const& url)
{
    return mock(url, false, false);
}

NetworkManagerQA::RequestMock& NetworkManagerQA::getOnce(QUrl const& url)
{
    return mock(url, false, true);
}

NetworkManagerQA::RequestMock& NetworkManagerQA::mock(QUrl const& url, bool post, bool once)
{
    requests.emplace_back(once, post, url);
    return requests.back();
}

NetworkOperation* NetworkManagerQA::answer(bool post, QUrl const& url, QMap<QString, QString> const& headers,
    QMap<QString, QString> const& params, QObject* parent)
{
    // The first match in registration order wins, so a broad mock registered earlier hides a
    // narrower later one. Example: getOnce(u).returnError(500) followed by get(u).returnText("ok")
    // answers 500 once, then "ok" to every later call.
    for (auto it = requests.begin(); it != requests.end(); ++it) {
        if (it->matches(post, url, headers, params)) {
            // The operation keeps its own status and data, so erasing the mock does not touch it;
            // the loop returns at once, so the erased iterator is never advanced.
            auto* operation = new NetworkOperation(it->status, it->data, parent);
            if (it->once) {
                requests.erase(it);
            }
            return operation;
        }
    }
    qCritical("QA: %s", qUtf8Printable(unregisteredText(post, url, headers, params)));
    throw std::runtime_error("attempt to use unregistered request");
}

QString NetworkManagerQA::unregisteredText(
    bool post, QUrl const& url, QMap<QString, QString> const& headers, QMap<QString, QString> const& params)
{
    // Headers are printed as given; only the parameters are masked.
    return QStringLiteral("HTTP %1 request '%2' is not registered. Headers parameters:\n%3\n Request parameters:\n%4")
        .arg(post ? QStringLiteral("POST") : QStringLiteral("GET"), url.toString(), indentedJson(headers, false),
            indentedJson(params, true));
}
