#pragma once

#include "models/AccountOpenVPNModel.h"

#include <QVariant>
#include <optional>

// Reads the OpenVPN credentials of an account reply (its "openvpn" object). A key that is present
// counts even with an empty text; the record decides what is usable.
class AccountOpenVPNCredentialsResponse
{
public:
    AccountOpenVPNCredentialsResponse() = delete;

    // The argument is the whole reply object.
    static std::optional<AccountOpenVPNModel> parse(QVariant const& reply);
};
