/*
 * Builds each backend form and turns the outcome of an exchange into signals. post() adds the
 * installation's identity fields to the caller's fields, plus the provider's node when one is
 * stored, and starts a NetworkRequest whose completed and failed signals reach the two virtual
 * slots. Subclasses override those slots; the default slots only forward to requestSucceed and
 * requestFailed, which, like every emission here, go through postponeEmit.
 */
#include "BaseRequest.h"

#include "NetworkManager.h"
#include "NetworkRequest.h"
#include "store/ProviderModel.h"
#include "store/SettingsManager.h"

#include <QLocale>
#include <QTimer>

BaseRequest::BaseRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QUrl const& url,
    QString const& name, QObject* parent)
    : QObject(parent)
    , networkManager(networkManager)
    , settingsManager(settingsManager)
    , url(url)
    , name(name)
{
}

void BaseRequest::execute()
{
    post({});
}

void BaseRequest::onRequestFailed(QString const& error)
{
    requestFailed(error);
}

void BaseRequest::onRequestSucceed(QVariantMap const&)
{
    requestSucceed();
}

void BaseRequest::post(QMap<QString, QString> const& params)
{
    QMap<QString, QString> form = params;
    // These are inserted after the caller's fields, so each common key replaces any value of the
    // same name that a subclass passed.
    form.insert(QStringLiteral("language"), QLocale::system().name());
    form.insert(QStringLiteral("platform"), QString::fromStdString(ProviderModel::platform));
    form.insert(QStringLiteral("subplatform"), QString::fromStdString(ProviderModel::subplatform));
    form.insert(QStringLiteral("version"), QString::fromStdString(ProviderModel::version));
    form.insert(QStringLiteral("deviceid"), QString::fromStdString(ProviderModel::deviceID));
    form.insert(QStringLiteral("provider"), QString::fromStdString(ProviderModel::providerID));
    if (auto const provider = settingsManager->fetchProviderModel()) {
        form.insert(QStringLiteral("node"), QString::fromStdString(provider->nodeID));
    }

    // A child of the manager: the exchange does not depend on this request living on; when the
    // request goes first, the connections go with it and the outcome is dropped.
    auto* exchange = NetworkRequest::post(networkManager, name, url, {}, form, networkManager);
    connect(exchange, &NetworkRequest::completed, this, &BaseRequest::onRequestSucceed);
    connect(exchange, &NetworkRequest::failed, this, &BaseRequest::onRequestFailed);
}

void BaseRequest::requestSucceed()
{
    postponeEmit([this] { emit completed(); });
}

void BaseRequest::requestFailed(QString const& error)
{
    postponeEmit([this, error] { emit failed(error); });
}

void BaseRequest::postponeEmit(std::function<void()> emission)
{
    // Each call makes its own single-shot timer as a child of the request, so deleting the request
    // also stops every pending emission; a zero interval fires once control returns to the event
    // loop.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, std::move(emission));
    timer->start(0);
}
