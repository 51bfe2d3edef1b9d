#pragma once

#include "AccountModel.h"
#include "ConfigurationModel.h"

#include <optional>
#include <string>
#include <vector>

// The signed-in account with the configurations it may use, in the order of the stored list. Derived from
// the stored account and configurations; never stored itself, and never holding an empty list.
class AvailableConfigurationsListModel
{
public:
    AvailableConfigurationsListModel(AccountModel const& account, std::vector<ConfigurationModel> const& configurations,
        bool allowOpenVPN, bool allowIKEv2);

    static std::optional<AvailableConfigurationsListModel> create(std::optional<AccountModel> const& account,
        std::optional<std::vector<ConfigurationModel>> const& configurations, bool allowOpenVPN, bool allowIKEv2);

    std::optional<ConfigurationModel> first() const;
    std::optional<ConfigurationModel> find(std::string const& uid) const;

    AccountModel account;
    std::vector<ConfigurationModel> configurations;
    bool allowOpenVPN;
    bool allowIKEv2;
};

bool operator==(AvailableConfigurationsListModel const& left, AvailableConfigurationsListModel const& right);
bool operator!=(AvailableConfigurationsListModel const& left, AvailableConfigurationsListModel const& right);
