/*
 * Points the shared account request at the "/login" address under the name "Login"; all else is
 * BaseAccountRequest's.
 */
#include "LoginRequest.h"

#include "BackendUrls.h"

LoginRequest::LoginRequest(
    NetworkManager* networkManager, SettingsManager* settingsManager, AccountModel const& account, QObject* parent)
    : BaseAccountRequest(networkManager, settingsManager, BackendUrls::api(QStringLiteral("/login")),
        QStringLiteral("Login"), account, parent)
{
}
