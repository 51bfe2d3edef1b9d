#pragma once

#include "ReviewStateModelDone.h"
#include "ReviewStateModelWaitForFirstNotification.h"
#include "ReviewStateModelWaitForSecondNotification.h"

#include <QVariant>
#include <optional>
#include <variant>

// Where the user stands with the prompt asking for a review of the application.
class ReviewStateModel
{
public:
    using State = std::variant<ReviewStateModelWaitForFirstNotification, ReviewStateModelWaitForSecondNotification,
        ReviewStateModelDone>;

    static constexpr char const* stateKey = "state";
    static constexpr char const* timepointKey = "nextNotification";
    static constexpr char const* stateWaitForFirstNotification = "waitForFirstNotification";
    static constexpr char const* stateWaitForSecondNotification = "waitForSecondNotification";
    static constexpr char const* stateDone = "done";

    explicit ReviewStateModel(State state);

    // Always gives a record: every state is valid.
    static std::optional<ReviewStateModel> create(State const& state);
    // Nothing only for a value that is not a map; an unknown state word reads as the first
    // waiting state due ten days from the moment of reading.
    static std::optional<ReviewStateModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    State state;
};

bool operator==(ReviewStateModel const& left, ReviewStateModel const& right);
bool operator!=(ReviewStateModel const& left, ReviewStateModel const& right);
