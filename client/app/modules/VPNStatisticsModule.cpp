/*
 * Formats the stored VPN time and data usage as used-over-limit texts for the screens, fetching
 * the statistics model afresh in every getter. It also relays the settings' statistics change as
 * one signal per limit. The used amount is the entry's usage plus its accumulator.
 */
#include "VPNStatisticsModule.h"

#include "store/SettingsManager.h"

#include <QStringList>
#include <array>

VPNStatisticsModule::VPNStatisticsModule(
    NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
{
    connect(
        settingsManager, &SettingsManager::vpnStatisticsModelChanged, this, &VPNStatisticsModule::vpnStatisticsChanged);
}

bool VPNStatisticsModule::getIsTimeLimitEnabled() const
{
    const auto statistics = settingsManager->fetchVPNStatisticsModel();
    return statistics && statistics->time;
}

QString VPNStatisticsModule::getTimeLimit() const
{
    const auto statistics = settingsManager->fetchVPNStatisticsModel();
    if (!statistics || !statistics->time) {
        return QString();
    }
    const VPNStatisticsEntryModel& time = *statistics->time;
    // For a time entry with usage 3000, accumulator 600 and limit 7200 seconds, this gives "1
    // hours / 2 hours".
    return formatTime(time.usage + time.accumulator) + QStringLiteral(" / ") + formatTime(time.limit);
}

bool VPNStatisticsModule::getIsDataLimitEnabled() const
{
    const auto statistics = settingsManager->fetchVPNStatisticsModel();
    return statistics && statistics->data;
}

QString VPNStatisticsModule::getDataLimit() const
{
    const auto statistics = settingsManager->fetchVPNStatisticsModel();
    if (!statistics || !statistics->data) {
        return QString();
    }
    const VPNStatisticsEntryModel& data = *statistics->data;
    return formatData(data.usage + data.accumulator) + QStringLiteral(" / ") + formatData(data.limit);
}

void VPNStatisticsModule::vpnStatisticsChanged()
{
    const auto statistics = settingsManager->fetchVPNStatisticsModel();
    // A signal is sent only for a limit that is present in the statistics now stored.
    if (statistics && statistics->time) {
        emit timeLimitChanged();
    }
    if (statistics && statistics->data) {
        emit dataLimitChanged();
    }
}

QString VPNStatisticsModule::formatTime(unsigned long seconds)
{
    // For 3725 seconds this gives 62 minutes, then 1 hour with 2 minutes left, so "1 hours 2
    // minutes". Anything under a minute gives "0 minutes", and 3600 seconds gives "1 hours".
    unsigned long minutes = seconds / 60;
    const unsigned long hours = minutes / 60;
    minutes %= 60;
    if (hours != 0 && minutes != 0) {
        return tr("%1 hours").arg(hours) + QLatin1Char(' ') + tr("%1 minutes").arg(minutes);
    }
    if (hours != 0) {
        return tr("%1 hours").arg(hours);
    }
    return tr("%1 minutes").arg(minutes);
}

QString VPNStatisticsModule::formatData(unsigned long bytes)
{
    // Translated once: the language does not change while the program runs.
    static const QStringList units = { tr("%1 B"), tr("%1 kB"), tr("%1 MB"), tr("%1 GB"), tr("%1 TB") };

    // The unit is chosen in whole numbers, so an exact power of 1024 is always 1.00 of its unit.
    int index = 0;
    unsigned long long step = 1;
    // The loop stops at the last unit, so amounts of 1024 TB or more stay in TB. For 1536 bytes it
    // runs once: step 1024, unit kB, value 1.50.
    while (index + 1 < units.size() && bytes / step >= 1024) {
        step *= 1024;
        ++index;
    }
    const double value = static_cast<double>(bytes) / static_cast<double>(step);
    return units.at(index).arg(value, 0, 'f', 2);
}
