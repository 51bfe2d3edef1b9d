/*
 * Exposes the stored configuration list and the selected configuration to QML and keeps them fresh
 * from the backend. Getters read the settings store on each call and turn each ConfigurationModel
 * into a flat map, and the store's change signals are forwarded as the properties' notify signals.
 * A sign-in fires an update request; its end, whether it succeeds or fails, starts the repeating
 * timer once and announces the selection. Sign-out deletes that timer. On-demand refreshes report
 * their outcome through their own signals and leave the timer alone, and every request relays the
 * backend's upgrade signals.
 */
#include "ConfigurationsModule.h"

#include "api/UpdateRequest.h"
#include "store/SettingsManager.h"

#include <QTimer>
#include <QVariantList>

namespace {

// The screens show at most this many tags; the count still says how many there are.
constexpr int shownTags = 5;

} // namespace

// Builds a map with a fixed shape: uid, name, country, is_paid always false, tags_count as the
// real tag count, and tag_0 to tag_4 always present. With two tags, tag_2 to tag_4 hold an empty
// name and color while tags_count is 2. With seven tags only the first five appear, but tags_count
// is 7.
QVariantMap serializeConfiguration(const ConfigurationModel& configuration)
{
    QVariantMap map;
    map.insert(QStringLiteral("uid"), QString::fromStdString(configuration.uid));
    map.insert(QStringLiteral("name"), QString::fromStdString(configuration.name));
    map.insert(QStringLiteral("country"), QString::fromStdString(configuration.country));
    map.insert(QStringLiteral("is_paid"), false);
    map.insert(QStringLiteral("tags_count"), static_cast<int>(configuration.tags.size()));
    for (int index = 0; index < shownTags; ++index) {
        QVariantMap tag { { QStringLiteral("name"), QString() }, { QStringLiteral("color"), QString() } };
        if (index < static_cast<int>(configuration.tags.size())) {
            const ConfigurationTagModel& model = configuration.tags.at(static_cast<std::size_t>(index));
            tag.insert(QStringLiteral("name"), QString::fromStdString(model.name));
            tag.insert(QStringLiteral("color"), QString::fromStdString(model.color));
        }
        map.insert(QStringLiteral("tag_%1").arg(index), tag);
    }
    return map;
}

ConfigurationsModule::ConfigurationsModule(
    NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
{
    // A list change raises only configurationsChanged; a selectedChanged after a list update comes
    // from updateRequestFinished.
    connect(settingsManager, &SettingsManager::settingsModelChanged, this, &ConfigurationsModule::selectedChanged);
    connect(settingsManager, &SettingsManager::availableConfigurationsListModelChanged, this,
        &ConfigurationsModule::configurationsChanged);
}

QVariant ConfigurationsModule::getConfigurations() const
{
    QVariantList list;
    // When no list is stored, the result is an empty list rather than a null variant.
    if (const auto available = settingsManager->fetchAvailableConfigurationsListModel()) {
        for (const ConfigurationModel& configuration : available->configurations) {
            list.append(serializeConfiguration(configuration));
        }
    }
    return list;
}

QVariant ConfigurationsModule::getSelected() const
{
    std::string uid;
    if (const auto settings = settingsManager->fetchSettingsModel(); settings && settings->selectedConfiguration) {
        uid = *settings->selectedConfiguration;
    }
    const auto available = settingsManager->fetchAvailableConfigurationsListModel();
    // When no list is stored, the result is null even if a selection is stored.
    if (!available) {
        return QVariant();
    }
    // Fallback order: the stored selection if it is still in the list, otherwise the list's first
    // configuration, otherwise null. A selection removed by an update therefore shows as the first
    // entry.
    if (const auto configuration = available->find(uid)) {
        return serializeConfiguration(*configuration);
    }
    if (const auto first = available->first()) {
        return serializeConfiguration(*first);
    }
    return QVariant();
}

void ConfigurationsModule::doSelect(QString configurationUid)
{
    const std::string uid = configurationUid.toStdString();
    if (const auto settings = settingsManager->fetchSettingsModel()) {
        // Rebuilds the whole settings model with the new selection and carries over the connected
        // configuration, kill switch and sign-in date. With no stored settings, those start empty
        // and the kill switch starts off. The uid is stored as given, and getSelected falls back
        // when it is not in the list.
        settingsManager->storeSettingsModel(SettingsModel::create(
            uid, settings->connectedConfiguration, settings->vpnKillSwitch, settings->loggedInDate));
    } else {
        settingsManager->storeSettingsModel(SettingsModel::create(uid, std::nullopt, false, std::nullopt));
    }
}

void ConfigurationsModule::doRefreshConfigurations()
{
    // The request is parented to this module. Its outcome goes out through the two refresh
    // signals, and it neither starts nor restarts the periodic timer.
    auto* request = new UpdateRequest(networkManager, settingsManager, this);
    connect(request, &UpdateRequest::completed, this, &ConfigurationsModule::onRefreshingConfigurationsSucceed);
    connect(request, &UpdateRequest::failed, this, &ConfigurationsModule::onRefreshingConfigurationsFailed);
    relayUpgrades(request);
    request->execute();
}

void ConfigurationsModule::onUserLoggedIn()
{
    updateConfigurations();
}

void ConfigurationsModule::onUserLoggedOut()
{
    // Deleting the timer stops the periodic updates. Resetting the pointer lets startRepeating
    // create a fresh timer after the next sign-in's first update.
    delete updateTimer;
    updateTimer = nullptr;
}

void ConfigurationsModule::updateConfigurations()
{
    // Completion and failure both lead to updateRequestFinished, so a failed update still
    // schedules the next rounds.
    auto* request = new UpdateRequest(networkManager, settingsManager, this);
    connect(request, &UpdateRequest::completed, this, &ConfigurationsModule::updateRequestFinished);
    connect(request, &UpdateRequest::failed, this, &ConfigurationsModule::updateRequestFinished);
    relayUpgrades(request);
    request->execute();
}

// Forwards the request's four upgrade signals to this module's signals of the same names, so
// listeners connect once to the module instead of to each short-lived request.
void ConfigurationsModule::relayUpgrades(UpdateRequest* request)
{
    connect(request, &UpdateRequest::automaticUpdateAvailable, this, &ConfigurationsModule::automaticUpdateAvailable);
    connect(request, &UpdateRequest::manualUpdateAvailable, this, &ConfigurationsModule::manualUpdateAvailable);
    connect(request, &UpdateRequest::forceAutomaticUpgrade, this, &ConfigurationsModule::forceAutomaticUpgrade);
    connect(request, &UpdateRequest::forceManualUpgrade, this, &ConfigurationsModule::forceManualUpgrade);
}

void ConfigurationsModule::updateRequestFinished()
{
    // Later finishes, including those the timer itself triggers, leave the running timer
    // untouched. Emitting selectedChanged lets the screen re-read a selection whose fallback may
    // have changed with the new list.
    scheduleUpdatingConfigurations();
    emit selectedChanged();
}

void ConfigurationsModule::scheduleUpdatingConfigurations()
{
    // The first timed round comes one full interval after the first round ended, not after the
    // sign-in.
    startRepeating(updateTimer, updateIntervalMs, &ConfigurationsModule::updateConfigurations);
}
