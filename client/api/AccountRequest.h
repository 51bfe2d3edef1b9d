#pragma once

#include "BaseAccountRequest.h"

// Checks the signed-in account again ("/account"). Its reply stores nothing once the user signed
// out or another account was stored meanwhile; see BaseAccountRequest.
class AccountRequest : public BaseAccountRequest
{
    Q_OBJECT

public:
    AccountRequest(
        NetworkManager* networkManager, SettingsManager* settingsManager, AccountModel const& account, QObject* parent);
};
