/*
 * Implements the encrypted record store over one QSettings file. Each record type has a RecordSlot
 * naming its settings key and pass phrase hint; each fetch and store method hands its slot to the
 * shared fetchModel or storeModel helper, and each store then emits that record's change signal.
 * The available configurations list is computed instead of stored: it is built from the account
 * and configuration records on first fetch and rebuilt after either of those is stored. Both
 * constructors narrow the file's permissions first, and the raw getters and setters read and write
 * plain keys directly.
 */
#include "SettingsManager.h"

#include "Crypto.h"
#include "LumatrelBuildSettings.h"
#include "StoredModelOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using StoredModelOperations::fetchModel;
using StoredModelOperations::storeModel;

// The key names the setting a record is stored under; renaming one leaves the data under the old
// name unread.
char const* const SettingsManager::_providerModelKey = "encrypted_provider";
char const* const SettingsManager::_providerModelCryptoHint = LUMATREL_HINT_PROVIDER;
char const* const SettingsManager::_notificationsModelKey = "encrypted_notifications";
char const* const SettingsManager::_notificationsModelCryptoHint = LUMATREL_HINT_NOTIFICATIONS;
char const* const SettingsManager::_vpnStatisticsModelKey = "encrypted_vpn_statistics";
char const* const SettingsManager::_vpnStatisticsModelCryptoHint = LUMATREL_HINT_VPN_STATISTICS;
char const* const SettingsManager::_bannerModelKey = "encrypted_banner";
char const* const SettingsManager::_bannerModelCryptoHint = LUMATREL_HINT_BANNER;
char const* const SettingsManager::_accountModelKey = "encrypted_account";
char const* const SettingsManager::_accountModelCryptoHint = LUMATREL_HINT_ACCOUNT;
char const* const SettingsManager::_reviewStateModelKey = "encrypted_review_state";
char const* const SettingsManager::_reviewStateModelCryptoHint = LUMATREL_HINT_REVIEW_STATE;
char const* const SettingsManager::_settingsModelKey = "encrypted_settings";
char const* const SettingsManager::_settingsModelCryptoHint = LUMATREL_HINT_SETTINGS;
char const* const SettingsManager::_configurationsModelKey = "encrypted_configurations";
char const* const SettingsManager::_configurationsModelCryptoHint = LUMATREL_HINT_CONFIGURATIONS;
char const* const SettingsManager::_vpnRatingsListModelKey = "encrypted_vpn_ratings";
char const* const SettingsManager::_vpnRatingsListModelCryptoHint = LUMATREL_HINT_VPN_RATINGS;
char const* const SettingsManager::_platformLinksListModelKey = "encrypted_platform_links";
char const* const SettingsManager::_platformLinksListModelCryptoHint = LUMATREL_HINT_PLATFORM_LINKS;

char const* const SettingsManager::_oldSettingsModelSelectedConfigurationKey = "settings/configuration";
char const* const SettingsManager::_oldSettingsModelConnectedConfigurationKey = "settings/connected_configuration";
char const* const SettingsManager::_oldSettingsModelVpnKillSwitchKey = "settings/vpn_kill_switch";
char const* const SettingsManager::_oldSettingsModelLoggedInDateKey = "settings/logged_in_date";
char const* const SettingsManager::_oldReviewStateModelStateKey = "review/state";
char const* const SettingsManager::_oldReviewStateModelTimepointKey = "review/nextNotification";

// Native format in user scope, with the product name used as both organization and application
// name.
SettingsManager::SettingsManager(QObject* parent)
    : QObject(parent)
    , m_settings(QSettings::NativeFormat, QSettings::UserScope, LUMATREL_PRODUCT_NAME, LUMATREL_PRODUCT_NAME)
{
    restrictFileToOwner();
}

// restrictFileToOwner creates the directory of the given path if it is missing.
SettingsManager::SettingsManager(QString const& filePath, QObject* parent)
    : QObject(parent)
    , m_settings(filePath, QSettings::IniFormat)
{
    restrictFileToOwner();
}

SettingsManager::~SettingsManager() = default;

QString SettingsManager::fileName() const
{
    return m_settings.fileName();
}

// The records hold passwords and keys under pass phrases that every installation shares, so the file
// itself must be readable by its owner only. The settings object rewrites the file through a
// temporary copy that keeps the permissions of the file it replaces.
bool SettingsManager::encryptRecord(QString const& hint, QString const& text, QByteArray& envelope)
{
    return Crypto::encrypt(hint, text, envelope);
}

void SettingsManager::restrictFileToOwner()
{
    auto const path = m_settings.fileName();
    // Creates the parent directory first, so the exclusive create below can succeed on a first
    // run.
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto const nativePath = QFile::encodeName(path);
    // O_EXCL makes this succeed only when the file does not exist yet, so a new file is created
    // with mode 0600 from the start; when it already exists the open fails and chmod narrows the
    // existing file instead. Neither result is checked, so construction goes on either way.
    auto const descriptor = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor >= 0) {
        ::close(descriptor);
    } else {
        ::chmod(nativePath.constData(), S_IRUSR | S_IWUSR);
    }
}

std::optional<ProviderModel> SettingsManager::fetchProviderModel()
{
    // Every stored record below follows this pattern: fetch through the slot, store through the
    // slot, then emit.
    return fetchModel(*this, m_providerSlot);
}

void SettingsManager::storeProviderModel(std::optional<ProviderModel> const& model)
{
    storeModel(*this, m_providerSlot, model);
    emit providerModelChanged();
}

std::optional<std::vector<NotificationModel>> SettingsManager::fetchNotificationListModel()
{
    return fetchModel(*this, m_notificationsSlot);
}

void SettingsManager::storeNotificationListModel(std::optional<std::vector<NotificationModel>> const& models)
{
    storeModel(*this, m_notificationsSlot, models);
    emit notificationListModelChanged();
}

std::optional<VPNStatisticsModel> SettingsManager::fetchVPNStatisticsModel()
{
    return fetchModel(*this, m_vpnStatisticsSlot);
}

void SettingsManager::storeVPNStatisticsModel(std::optional<VPNStatisticsModel> const& model)
{
    storeModel(*this, m_vpnStatisticsSlot, model);
    emit vpnStatisticsModelChanged();
}

std::optional<BannerModel> SettingsManager::fetchBannerModel()
{
    return fetchModel(*this, m_bannerSlot);
}

void SettingsManager::storeBannerModel(std::optional<BannerModel> const& model)
{
    storeModel(*this, m_bannerSlot, model);
    emit bannerModelChanged();
}

std::optional<AccountModel> SettingsManager::fetchAccountModel()
{
    return fetchModel(*this, m_accountSlot);
}

// A receiver of accountModelChanged still sees the previous available configurations; the derived
// slot is dropped only after that signal, and availableConfigurationsListModelChanged announces it.
void SettingsManager::storeAccountModel(std::optional<AccountModel> const& model)
{
    storeModel(*this, m_accountSlot, model);
    emit accountModelChanged();
    invalidateAvailableConfigurations();
}

std::optional<ReviewStateModel> SettingsManager::fetchReviewStateModel()
{
    // Runs on every fetch, before the slot is read, so anything taken over is part of what this
    // fetch returns.
    migrateOldReviewStateModel();
    return fetchModel(*this, m_reviewStateSlot);
}

void SettingsManager::storeReviewStateModel(std::optional<ReviewStateModel> const& model)
{
    storeModel(*this, m_reviewStateSlot, model);
    emit reviewStateModelChanged();
}

std::optional<SettingsModel> SettingsManager::fetchSettingsModel()
{
    // As with the review state, the takeover comes before the read on every call.
    migrateOldSettingsModel();
    return fetchModel(*this, m_settingsSlot);
}

void SettingsManager::storeSettingsModel(std::optional<SettingsModel> const& model)
{
    storeModel(*this, m_settingsSlot, model);
    emit settingsModelChanged();
}

std::optional<std::vector<ConfigurationModel>> SettingsManager::fetchConfigurationListModel()
{
    return fetchModel(*this, m_configurationsSlot);
}

void SettingsManager::storeConfigurationListModel(std::optional<std::vector<ConfigurationModel>> const& models)
{
    storeModel(*this, m_configurationsSlot, models);
    emit configurationListModelChanged();
    // Same order as for the account: receivers of configurationListModelChanged still see the
    // previous derived list.
    invalidateAvailableConfigurations();
}

std::optional<AvailableConfigurationsListModel> SettingsManager::fetchAvailableConfigurationsListModel()
{
    // The flag is set before the rebuild and kept even when create gives nothing, so an empty
    // result is not rebuilt on each call; only invalidateAvailableConfigurations clears it.
    if (!m_availableConfigurationsLoaded) {
        m_availableConfigurationsLoaded = true;
        m_availableConfigurations.reset();
        // Both fetches go through their own slots' caches, so a rebuild rereads the file only for
        // a slot not yet read this run.
        auto const configurations = fetchConfigurationListModel();
        auto const account = fetchAccountModel();
        // Configurations with an IKEv2 part are kept and stored, but this client connects OpenVPN only.
        m_availableConfigurations = AvailableConfigurationsListModel::create(account, configurations, true, false);
    }
    return m_availableConfigurations;
}

void SettingsManager::invalidateAvailableConfigurations()
{
    // Only the flag is cleared; the old list stays until the next fetch replaces it, so a receiver
    // that fetches on this signal gets the rebuilt list.
    m_availableConfigurationsLoaded = false;
    emit availableConfigurationsListModelChanged();
}

std::optional<VPNRatingsListModel> SettingsManager::fetchVPNRatingsListModel()
{
    return fetchModel(*this, m_vpnRatingsListSlot);
}

void SettingsManager::storeVPNRatingsListModel(std::optional<VPNRatingsListModel> const& model)
{
    storeModel(*this, m_vpnRatingsListSlot, model);
    emit vpnRatingsListModelChanged();
}

std::optional<PlatformLinksListModel> SettingsManager::fetchPlatformLinksListModel()
{
    return fetchModel(*this, m_platformLinksListSlot);
}

void SettingsManager::storePlatformLinksListModel(std::optional<PlatformLinksListModel> const& model)
{
    storeModel(*this, m_platformLinksListSlot, model);
    emit platformLinksListModelChanged();
}

bool SettingsManager::hasKey(QString const& key) const
{
    return m_settings.contains(key);
}

QVariant SettingsManager::getVariant(QString const& key) const
{
    // A missing key gives an invalid QVariant, which the typed getters below turn into an empty
    // string or array, false or 0.
    return m_settings.value(key);
}

QString SettingsManager::getString(QString const& key) const
{
    return getVariant(key).toString();
}

QByteArray SettingsManager::getByteArray(QString const& key) const
{
    return getVariant(key).toByteArray();
}

bool SettingsManager::getBool(QString const& key) const
{
    // Stored text reads as true unless it is empty, "0" or "false", which matters for values read
    // back from an INI file as text.
    return getVariant(key).toBool();
}

int SettingsManager::getInt(QString const& key) const
{
    return getVariant(key).toInt();
}

QDateTime SettingsManager::getDateTime(QString const& key) const
{
    // Parses the same form setDateTime writes, so a stored value comes back to the millisecond.
    return QDateTime::fromString(getString(key), Qt::ISODateWithMs);
}

void SettingsManager::setVariant(QString const& key, QVariant const& value)
{
    // Writes bypass the slots, so writing a record's key here leaves that slot's cache holding the
    // older value for the rest of the run.
    m_settings.setValue(key, value);
}

void SettingsManager::setString(QString const& key, QString const& value)
{
    setVariant(key, value);
}

void SettingsManager::setBool(QString const& key, bool value)
{
    setVariant(key, value);
}

void SettingsManager::setInt(QString const& key, int value)
{
    setVariant(key, value);
}

void SettingsManager::setByteArray(QString const& key, QByteArray const& value)
{
    setVariant(key, value);
}

void SettingsManager::setDateTime(QString const& key, QDateTime const& value)
{
    // An invalid QDateTime is written as an empty string, which getDateTime reads back as invalid.
    setString(key, value.toString(Qt::ISODateWithMs));
}

void SettingsManager::removeKeys(QString const& key)
{
    // With an empty key QSettings removes every top-level key, including all encrypted records,
    // while the slot caches keep what they hold.
    m_settings.remove(key);
}
