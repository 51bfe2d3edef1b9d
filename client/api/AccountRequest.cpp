/*
 * Binds BaseAccountRequest to the "/account" API path under the request name "Account"; all
 * behaviour is inherited.
 */
#include "AccountRequest.h"

#include "BackendUrls.h"

AccountRequest::AccountRequest(
    NetworkManager* networkManager, SettingsManager* settingsManager, AccountModel const& account, QObject* parent)
    : BaseAccountRequest(networkManager, settingsManager, BackendUrls::api(QStringLiteral("/account")),
        QStringLiteral("Account"), account, parent)
{
}
