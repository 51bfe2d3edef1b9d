/*
 * Reads and writes the review prompt state as a map of a state word and, for the two waiting
 * states, a due time. Reading never rejects a map: a missing or invalid time is left to the
 * waiting state's constructor, which sets the due time a fixed delay after now.
 */
#include "ReviewStateModel.h"

#include "RecordTime.h"

#include <QVariantMap>
#include <string>

ReviewStateModel::ReviewStateModel(State state)
    : state(std::move(state))
{
}

std::optional<ReviewStateModel> ReviewStateModel::create(State const& state)
{
    return ReviewStateModel(state);
}

std::optional<ReviewStateModel> ReviewStateModel::deserialize(QVariant const& value)
{
    // Checked first because toMap on a non-map gives an empty map, which would otherwise read as a
    // fresh first waiting state.
    if (value.type() != QVariant::Map) {
        return std::nullopt;
    }
    auto const map = value.toMap();
    auto const word = map.value(stateKey).toString().toStdString();
    // Parsed before the state is known; the done branch ignores it.
    auto const timepoint = RecordTime::fromText(map.value(timepointKey).toString());
    if (word == stateDone) {
        return create(ReviewStateModelDone());
    }
    if (word == stateWaitForFirstNotification) {
        return create(ReviewStateModelWaitForFirstNotification(timepoint));
    }
    if (word == stateWaitForSecondNotification) {
        return create(ReviewStateModelWaitForSecondNotification(timepoint));
    }
    return create(ReviewStateModelWaitForFirstNotification(std::nullopt));
}

QVariant ReviewStateModel::serialize() const
{
    QVariantMap map;
    if (auto const* first = std::get_if<ReviewStateModelWaitForFirstNotification>(&state)) {
        map.insert(stateKey, stateWaitForFirstNotification);
        map.insert(timepointKey, RecordTime::toText(first->timepoint));
    } else if (auto const* second = std::get_if<ReviewStateModelWaitForSecondNotification>(&state)) {
        map.insert(stateKey, stateWaitForSecondNotification);
        map.insert(timepointKey, RecordTime::toText(second->timepoint));
    } else {
        // The done state has no time, so only the state word is written.
        map.insert(stateKey, stateDone);
    }
    return map;
}

bool operator==(ReviewStateModel const& left, ReviewStateModel const& right)
{
    return &left == &right || left.state == right.state;
}

bool operator!=(ReviewStateModel const& left, ReviewStateModel const& right)
{
    return !(left == right);
}
