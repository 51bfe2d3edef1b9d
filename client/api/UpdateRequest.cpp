#include "UpdateRequest.h"

#include "BackendUrls.h"
#include "BaseErrorResponse.h"
#include "ConfigurationsListResponse.h"
#include "ProviderStatusResponse.h"
#include "UpgradeFlagResponse.h"
#include "models/ReadableText.h"
#include "store/SettingsManager.h"

#include <QStringList>

UpdateRequest::UpdateRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseRequest(networkManager, settingsManager, BackendUrls::service(QStringLiteral("/update")),
        QStringLiteral("Update"), parent)
{
}

void UpdateRequest::onRequestSucceed(QVariantMap const& map)
{
    // A refusal changes nothing: neither the provider, nor the upgrade state, nor the list.
    auto const errors = BaseErrorResponse::parse(map);
    if (!errors.empty()) {
        QStringList messages;
        for (auto const& error : errors) {
            messages << QString::fromStdString(error.message);
        }
        requestFailed(ReadableText::longText(messages.join(QLatin1Char('\n'))));
        return;
    }

    // Only a registered installation has a status to update; the node never changes here.
    if (auto const status = ProviderStatusResponse::parse(map)) {
        if (auto const provider = settingsManager->fetchProviderModel()) {
            settingsManager->storeProviderModel(ProviderModel::create(provider->nodeID, *status));
        }
    }

    if (auto const upgrade = UpgradeFlagResponse::parse(map)) {
        auto const url = QString::fromStdString(upgrade->url.value_or(std::string()));
        if (upgrade->notForced) {
            if (upgrade->automatic) {
                emit automaticUpdateAvailable();
            } else {
                emit manualUpdateAvailable(url);
            }
        } else {
            if (upgrade->automatic) {
                emit forceAutomaticUpgrade();
            } else {
                emit forceManualUpgrade(url);
            }
        }
    }

    // No array leaves the stored list alone; an empty one removes it.
    if (auto const configurations = ConfigurationsListResponse::parse(map)) {
        settingsManager->storeConfigurationListModel(*configurations);
    }

    requestSucceed();
}
