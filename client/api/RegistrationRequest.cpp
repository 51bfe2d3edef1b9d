/*
 * Points the shared account exchange at the "/register" address under the name Registration;
 * BaseAccountRequest does the rest.
 */
#include "RegistrationRequest.h"

#include "BackendUrls.h"

RegistrationRequest::RegistrationRequest(
    NetworkManager* networkManager, SettingsManager* settingsManager, AccountModel const& account, QObject* parent)
    : BaseAccountRequest(networkManager, settingsManager, BackendUrls::api(QStringLiteral("/register")),
        QStringLiteral("Registration"), account, parent)
{
}
