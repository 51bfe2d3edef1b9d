#pragma once

#include <QVariant>
#include <optional>

// An account without credentials; it may use every OpenVPN configuration.
class AccountFreeModel
{
public:
    AccountFreeModel() = default;

    static std::optional<AccountFreeModel> create();
    static std::optional<AccountFreeModel> deserialize(QVariant const& value);
    QVariant serialize() const;
};

bool operator==(AccountFreeModel const& left, AccountFreeModel const& right);
bool operator!=(AccountFreeModel const& left, AccountFreeModel const& right);
