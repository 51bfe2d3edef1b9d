/*
 * Builds one fully populated record for each slot the settings store keeps and writes them all
 * through SettingsManager. Each builder dereferences the optional returned by its model's create,
 * so its arguments must pass that model's checks. The values cover the less common paths: a 2^40
 * byte count, non-Latin texts, an IKEv2 configuration with every optional part empty, and ratings
 * with all optional fields set and all unset. The settings record selects cfg-openvpn, which is
 * one of the uids that configurations() returns.
 */
#pragma once

// One populated record for every stored slot, shared by the store tests, the golden settings file
// and the store benchmark. Times are whole seconds, so every record survives a round trip.

#include "StoreTestSupport.h"
#include "store/SettingsManager.h"

namespace SampleRecords {

using StoreTestSupport::at;

inline ProviderModel provider()
{
    return *ProviderModel::create("node-4711", "Enabled");
}

// The two notifications differ in their shown flag, so both states are stored.
inline std::vector<NotificationModel> notifications()
{
    return {
        *NotificationModel::create("n-1", false, at(1709301909), at(1709200000), at(1709900000), "Maintenance",
            "Servers restart at night", { NotificationActionModel("OK", "close") }),
        *NotificationModel::create("n-2", true, at(1709301909), at(1709200000), at(1709900000), "Новости",
            "Ünïcödé text", { NotificationActionModel("Read", "https://example.invalid/news") }),
    };
}

inline VPNStatisticsModel statistics()
{
    // The second entry uses 1ull << 40, a count beyond 32 bits, so storing it must keep the full
    // 64-bit value.
    return *VPNStatisticsModel::create(
        VPNStatisticsEntryModel::create(3600, 120, 7), VPNStatisticsEntryModel::create(1ull << 40, 5000, 123456789));
}

inline BannerModel banner()
{
    return *BannerModel::create(
        "https://example.invalid/banner.png", "/nonexistent/banner.png", "https://example.invalid");
}

inline AccountModel account()
{
    return *AccountModel::create(AccountLoginBasicModel("user@example.invalid", "secret password"));
}

inline ReviewStateModel reviewState()
{
    return ReviewStateModel(ReviewStateModelWaitForSecondNotification(at(1710000000)));
}

inline SettingsModel settings()
{
    return *SettingsModel::create("cfg-openvpn", "cfg-openvpn", true, at(1709301909));
}

inline ConfigurationModel openVPNConfiguration(std::string const& uid)
{
    // The display name is derived from the uid, so two configurations built here have different
    // names.
    return *ConfigurationModel::create(uid, "Amsterdam " + uid, "NL", ConfigurationFlags::ShowMember,
        { ConfigurationTagModel("fast", "#00ff00") },
        ConfigurationOpenVPNModel("client\nremote vpn.example.invalid 1194\n", std::string("CA"), std::nullopt,
            std::nullopt, std::string("vpnuser"), std::string("vpnpass"), ConfigurationOpenVPNFlags::None));
}

inline ConfigurationModel ikev2Configuration(std::string const& uid)
{
    return *ConfigurationModel::create(uid, "Tokyo", "JP", ConfigurationFlags::ShowMember, {},
        ConfigurationIKEv2Model(
            "ikev2.example.invalid", std::nullopt, std::nullopt, std::nullopt, ConfigurationIKEv2Flags {}));
}

inline std::vector<ConfigurationModel> configurations()
{
    return { openVPNConfiguration("cfg-openvpn"), ikev2Configuration("cfg-ikev2") };
}

inline VPNRatingsListModel ratings()
{
    // One rating sets every optional field and the other leaves them all empty, so both forms of
    // each optional are stored and read back.
    return *VPNRatingsListModel::create({
        { "cfg-openvpn",
            *VPNRatingModel::create(
                "cfg-openvpn", "10.8.0.1", at(1709301909), at(1709302000), true, std::string("fine")) },
        { "cfg-other",
            *VPNRatingModel::create(
                "cfg-other", "10.8.0.2", at(1709301909), std::nullopt, std::nullopt, std::nullopt) },
    });
}

inline PlatformLinksListModel platformLinks()
{
    return *PlatformLinksListModel::create(at(1709301909),
        { *PlatformLinkModel::create(
              "Android", "https://example.invalid/android.png", std::nullopt, "https://example.invalid/android"),
            *PlatformLinkModel::create(
                "iOS", "https://example.invalid/ios.png", std::nullopt, "https://example.invalid/ios") });
}

// Stores every sample record.
inline void storeAll(SettingsManager& store)
{
    // Every builder above reaches the store through exactly one of these calls.
    store.storeProviderModel(provider());
    store.storeNotificationListModel(notifications());
    store.storeVPNStatisticsModel(statistics());
    store.storeBannerModel(banner());
    store.storeAccountModel(account());
    store.storeReviewStateModel(reviewState());
    store.storeSettingsModel(settings());
    store.storeConfigurationListModel(configurations());
    store.storeVPNRatingsListModel(ratings());
    store.storePlatformLinksListModel(platformLinks());
}

} // namespace SampleRecords
