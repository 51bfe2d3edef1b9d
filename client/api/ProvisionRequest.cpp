/*
 * Sends the one-time provision exchange and stores the node and status it returns as the provider
 * record.
 */
#include "ProvisionRequest.h"

#include "BackendUrls.h"
#include "ProviderStatusResponse.h"
#include "store/SettingsManager.h"

ProvisionRequest::ProvisionRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseRequest(networkManager, settingsManager, BackendUrls::service(QStringLiteral("/provision")),
        QStringLiteral("Provision"), parent)
{
}

void ProvisionRequest::execute()
{
    // A stored registration is never replaced: the node identifier names this installation for good.
    if (settingsManager->fetchProviderModel()) {
        requestSucceed();
        return;
    }
    // Nothing is posted; the node and status come back in the reply.
    post({});
}

void ProvisionRequest::onRequestSucceed(QVariantMap const& map)
{
    auto const nodeID = map.value(QStringLiteral("node")).toString().toStdString();
    // A missing or empty status goes on as empty text; ProviderModel::create decides whether the
    // pair makes a record.
    auto const status = ProviderStatusResponse::parse(map).value_or(std::string());
    auto const provider = ProviderModel::create(nodeID, status);
    if (!provider) {
        requestFailed(tr("Cannot parse server response"));
        return;
    }
    // Once stored, every later execute() completes at once, without posting.
    settingsManager->storeProviderModel(provider);
    requestSucceed();
}
