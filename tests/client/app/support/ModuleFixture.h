#pragma once

// A settings store in a fresh temporary folder and the event list, as the application gives them
// to its modules; the network manager is left out where a module sends nothing.
#include "store/EventsListModel.h"
#include "store/SettingsManager.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

class ModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<SettingsManager>(folder.filePath(QStringLiteral("Lumatrel.conf")));
    }

    static std::chrono::system_clock::time_point at(long long seconds)
    {
        return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    }

    static AccountModel emailAccount(std::optional<AccountSubscriptionModel> subscription = std::nullopt)
    {
        return *AccountModel::create(
            *AccountOnlineModel::create(*AccountEmailInteractiveModel::create("user@example.invalid", "secret"),
                subscription, std::nullopt, std::nullopt));
    }

    static ConfigurationModel configuration(const std::string& uid, std::vector<ConfigurationTagModel> tags = {})
    {
        return *ConfigurationModel::create(uid, "Server " + uid, "NL", ConfigurationFlags::ShowMember, tags,
            *ConfigurationOpenVPNModel::create("client\nremote vpn.example.invalid 1194\n", std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, ConfigurationOpenVPNFlags::None));
    }

    QTemporaryDir folder;
    std::unique_ptr<SettingsManager> settings;
    EventsListModel events;
};
