#pragma once

#include "BaseAccountRequest.h"

// Signs a user in ("/login"); see BaseAccountRequest.
class LoginRequest : public BaseAccountRequest
{
    Q_OBJECT

public:
    LoginRequest(
        NetworkManager* networkManager, SettingsManager* settingsManager, AccountModel const& account, QObject* parent);
};
