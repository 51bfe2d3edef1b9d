#pragma once

#include "BaseAccountRequest.h"

// Registers a new user ("/register"); a user-name sign-in sends its e-mail address here only; see
// BaseAccountRequest.
class RegistrationRequest : public BaseAccountRequest
{
    Q_OBJECT

public:
    RegistrationRequest(
        NetworkManager* networkManager, SettingsManager* settingsManager, AccountModel const& account, QObject* parent);
};
