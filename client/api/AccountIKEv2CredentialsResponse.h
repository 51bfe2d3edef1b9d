#pragma once

#include "models/AccountIKEv2Model.h"

#include <QVariant>
#include <optional>

// Reads the IKEv2 credentials of an account reply (its "ikev2" object), like the OpenVPN ones.
class AccountIKEv2CredentialsResponse
{
public:
    AccountIKEv2CredentialsResponse() = delete;

    // The argument is the whole reply object.
    static std::optional<AccountIKEv2Model> parse(QVariant const& reply);
};
