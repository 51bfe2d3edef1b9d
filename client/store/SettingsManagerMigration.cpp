// The one-time take-over of the plain settings and review keys of an older layout into the encrypted
// records. The new record is written first and the older keys are removed only after that write
// succeeded, so a failed write leaves everything in place for the next run.

#include "RecordTime.h"
#include "SettingsManager.h"
#include "StoredModelOperations.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace {

std::optional<std::chrono::system_clock::time_point> wholeSecondsOf(QDateTime const& date)
{
    if (!date.isValid()) {
        return std::nullopt;
    }
    return std::chrono::system_clock::time_point(std::chrono::seconds(date.toSecsSinceEpoch()));
}

} // namespace

void SettingsManager::migrateOldSettingsModel()
{
    QString const oldKeys[] = {
        _oldSettingsModelSelectedConfigurationKey,
        _oldSettingsModelConnectedConfigurationKey,
        _oldSettingsModelVpnKillSwitchKey,
        _oldSettingsModelLoggedInDateKey,
    };
    if (std::none_of(std::begin(oldKeys), std::end(oldKeys), [this](QString const& key) { return hasKey(key); })) {
        return;
    }
    auto const model = SettingsModel::create(getString(_oldSettingsModelSelectedConfigurationKey).toStdString(),
        getString(_oldSettingsModelConnectedConfigurationKey).toStdString(), getBool(_oldSettingsModelVpnKillSwitchKey),
        wholeSecondsOf(getDateTime(_oldSettingsModelLoggedInDateKey)));
    // An all-empty take-over gives no record, which removes the encrypted key like any absent store.
    if (!StoredModelOperations::storeModel(*this, m_settingsSlot, model)) {
        return;
    }
    for (auto const& key : oldKeys) {
        removeKeys(key);
    }
    emit settingsModelChanged();
}

void SettingsManager::migrateOldReviewStateModel()
{
    if (!hasKey(_oldReviewStateModelStateKey) && !hasKey(_oldReviewStateModelTimepointKey)) {
        return;
    }
    // The older layout did not keep the letter case of its state words.
    auto const word = getString(_oldReviewStateModelStateKey).toUpper();
    auto const timepoint = wholeSecondsOf(getDateTime(_oldReviewStateModelTimepointKey));
    auto state = ReviewStateModel::State(ReviewStateModelWaitForFirstNotification(timepoint));
    if (word == QString::fromUtf8(ReviewStateModel::stateWaitForSecondNotification).toUpper()) {
        state = ReviewStateModelWaitForSecondNotification(timepoint);
    } else if (word == QString::fromUtf8(ReviewStateModel::stateDone).toUpper()) {
        state = ReviewStateModelDone();
    }
    auto const model = ReviewStateModel::create(state);
    if (!StoredModelOperations::storeModel(*this, m_reviewStateSlot, model)) {
        return;
    }
    removeKeys(_oldReviewStateModelStateKey);
    removeKeys(_oldReviewStateModelTimepointKey);
    emit reviewStateModelChanged();
}
