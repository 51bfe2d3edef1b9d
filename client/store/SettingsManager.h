#pragma once

#include "BannerModel.h"
#include "NotificationModel.h"
#include "PlatformLinksListModel.h"
#include "ProviderModel.h"
#include "RecordSlot.h"
#include "ReviewStateModel.h"
#include "SettingsModel.h"
#include "VPNRatingsListModel.h"
#include "VPNStatisticsModel.h"
#include "models/AccountModel.h"
#include "models/AvailableConfigurationsListModel.h"
#include "models/ConfigurationModel.h"

#include <QDateTime>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class SettingsManager;
namespace StoredModelOperations {
template<typename Record>
bool storeModel(SettingsManager& store, RecordSlot<Record>& slot, std::optional<Record> const& value);
}

// The desktop application's only persistent store. Each record lives encrypted under a key and a
// pass phrase of its own in the user's settings file, is read at most once per run and handed out
// as a copy. Every successful store announces itself with the record's change signal, delivered
// synchronously, after the file and the cache are up to date, so a receiver may fetch at once.
// GUI thread only.
class SettingsManager : public QObject
{
    Q_OBJECT

public:
    static char const* const _providerModelKey;
    static char const* const _providerModelCryptoHint;
    static char const* const _notificationsModelKey;
    static char const* const _notificationsModelCryptoHint;
    static char const* const _vpnStatisticsModelKey;
    static char const* const _vpnStatisticsModelCryptoHint;
    static char const* const _bannerModelKey;
    static char const* const _bannerModelCryptoHint;
    static char const* const _accountModelKey;
    static char const* const _accountModelCryptoHint;
    static char const* const _reviewStateModelKey;
    static char const* const _reviewStateModelCryptoHint;
    static char const* const _settingsModelKey;
    static char const* const _settingsModelCryptoHint;
    static char const* const _configurationsModelKey;
    static char const* const _configurationsModelCryptoHint;
    static char const* const _vpnRatingsListModelKey;
    static char const* const _vpnRatingsListModelCryptoHint;
    static char const* const _platformLinksListModelKey;
    static char const* const _platformLinksListModelCryptoHint;

    // Plain keys of an older layout, taken over once into the encrypted records.
    static char const* const _oldSettingsModelSelectedConfigurationKey;
    static char const* const _oldSettingsModelConnectedConfigurationKey;
    static char const* const _oldSettingsModelVpnKillSwitchKey;
    static char const* const _oldSettingsModelLoggedInDateKey;
    static char const* const _oldReviewStateModelStateKey;
    static char const* const _oldReviewStateModelTimepointKey;

    // The user's own settings file.
    explicit SettingsManager(QObject* parent = nullptr);
    // A settings file at the given path, in the same format (tests, tools).
    explicit SettingsManager(QString const& filePath, QObject* parent = nullptr);
    ~SettingsManager() override;

    QString fileName() const;

    std::optional<ProviderModel> fetchProviderModel();
    void storeProviderModel(std::optional<ProviderModel> const& model);
    std::optional<std::vector<NotificationModel>> fetchNotificationListModel();
    void storeNotificationListModel(std::optional<std::vector<NotificationModel>> const& models);
    std::optional<VPNStatisticsModel> fetchVPNStatisticsModel();
    void storeVPNStatisticsModel(std::optional<VPNStatisticsModel> const& model);
    std::optional<BannerModel> fetchBannerModel();
    void storeBannerModel(std::optional<BannerModel> const& model);
    std::optional<AccountModel> fetchAccountModel();
    void storeAccountModel(std::optional<AccountModel> const& model);
    // Takes the older plain review keys over first, when they are still there.
    std::optional<ReviewStateModel> fetchReviewStateModel();
    void storeReviewStateModel(std::optional<ReviewStateModel> const& model);
    // Takes the older plain settings keys over first, when they are still there.
    std::optional<SettingsModel> fetchSettingsModel();
    void storeSettingsModel(std::optional<SettingsModel> const& model);
    std::optional<std::vector<ConfigurationModel>> fetchConfigurationListModel();
    void storeConfigurationListModel(std::optional<std::vector<ConfigurationModel>> const& models);
    // Derived from the stored account and configurations (OpenVPN only); never stored itself.
    std::optional<AvailableConfigurationsListModel> fetchAvailableConfigurationsListModel();
    std::optional<VPNRatingsListModel> fetchVPNRatingsListModel();
    void storeVPNRatingsListModel(std::optional<VPNRatingsListModel> const& model);
    std::optional<PlatformLinksListModel> fetchPlatformLinksListModel();
    void storePlatformLinksListModel(std::optional<PlatformLinksListModel> const& model);

    // Raw access to the settings file, below the records.
    bool hasKey(QString const& key) const;
    QVariant getVariant(QString const& key) const;
    QString getString(QString const& key) const;
    QByteArray getByteArray(QString const& key) const;
    bool getBool(QString const& key) const;
    int getInt(QString const& key) const;
    // Invalid when the key is missing or its text is not ISO 8601 with milliseconds.
    QDateTime getDateTime(QString const& key) const;
    void setVariant(QString const& key, QVariant const& value);
    void setString(QString const& key, QString const& value);
    void setBool(QString const& key, bool value);
    void setInt(QString const& key, int value);
    void setByteArray(QString const& key, QByteArray const& value);
    void setDateTime(QString const& key, QDateTime const& value);
    // Removes the key and every key below it ("a/b" also removes "a/b/c", never "a/bc").
    void removeKeys(QString const& key);

signals:
    void providerModelChanged();
    void notificationListModelChanged();
    void vpnStatisticsModelChanged();
    void accountModelChanged();
    void bannerModelChanged();
    void reviewStateModelChanged();
    void settingsModelChanged();
    void configurationListModelChanged();
    void availableConfigurationsListModelChanged();
    void vpnRatingsListModelChanged();
    void platformLinksListModelChanged();

protected:
    // The encryption of one record's text under its slot's pass phrase; a seam so that tests can
    // show that a failed encryption loses nothing.
    virtual bool encryptRecord(QString const& hint, QString const& text, QByteArray& envelope);
    template<typename Record>
    friend bool StoredModelOperations::storeModel(
        SettingsManager& store, RecordSlot<Record>& slot, std::optional<Record> const& value);

private:
    void restrictFileToOwner();
    void migrateOldSettingsModel();
    void migrateOldReviewStateModel();
    void invalidateAvailableConfigurations();

    QSettings m_settings;

    RecordSlot<ProviderModel> m_providerSlot { _providerModelKey, _providerModelCryptoHint };
    RecordSlot<std::vector<NotificationModel>> m_notificationsSlot { _notificationsModelKey,
        _notificationsModelCryptoHint };
    RecordSlot<VPNStatisticsModel> m_vpnStatisticsSlot { _vpnStatisticsModelKey, _vpnStatisticsModelCryptoHint };
    RecordSlot<BannerModel> m_bannerSlot { _bannerModelKey, _bannerModelCryptoHint };
    RecordSlot<AccountModel> m_accountSlot { _accountModelKey, _accountModelCryptoHint };
    RecordSlot<ReviewStateModel> m_reviewStateSlot { _reviewStateModelKey, _reviewStateModelCryptoHint };
    RecordSlot<SettingsModel> m_settingsSlot { _settingsModelKey, _settingsModelCryptoHint };
    RecordSlot<std::vector<ConfigurationModel>> m_configurationsSlot { _configurationsModelKey,
        _configurationsModelCryptoHint };
    // Derived from the account and configurations slots, never stored: no key, no pass phrase.
    bool m_availableConfigurationsLoaded = false;
    std::optional<AvailableConfigurationsListModel> m_availableConfigurations;
    RecordSlot<VPNRatingsListModel> m_vpnRatingsListSlot { _vpnRatingsListModelKey, _vpnRatingsListModelCryptoHint };
    RecordSlot<PlatformLinksListModel> m_platformLinksListSlot { _platformLinksListModelKey,
        _platformLinksListModelCryptoHint };
};
