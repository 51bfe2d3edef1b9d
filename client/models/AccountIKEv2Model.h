/*
 * IKEv2 credential record whose two fields are optional, with their storage keys and the shared
 * create, deserialize and serialize calls.
 */
#pragma once

#include <QVariant>
#include <optional>
#include <string>

// IKEv2 credentials that the account service issued to an online account; stored and compared only.
class AccountIKEv2Model
{
public:
    static constexpr char const* usernameKey = "ikev2_username";
    static constexpr char const* passwordKey = "ikev2_password";

    // Takes the optionals as given; create filters them and refuses a model that has neither.
    AccountIKEv2Model(std::optional<std::string> const& username, std::optional<std::string> const& password);

    static std::optional<AccountIKEv2Model> create(
        std::optional<std::string> const& username, std::optional<std::string> const& password);
    static std::optional<AccountIKEv2Model> deserialize(QVariant const& value);
    QVariant serialize() const;

    // Either field may be nullopt on its own.
    std::optional<std::string> username;
    std::optional<std::string> password;
};

bool operator==(AccountIKEv2Model const& left, AccountIKEv2Model const& right);
bool operator!=(AccountIKEv2Model const& left, AccountIKEv2Model const& right);
