#pragma once

#include "models/ConfigurationModel.h"

#include <QVariant>
#include <optional>
#include <vector>

// Reads the server's configuration list out of an update reply. Pure: it stores, logs and reports
// nothing; bad items and repeated identifiers are dropped silently and the server's order is kept.
class ConfigurationsListResponse
{
public:
    // Nothing when the reply has no array under "configurations"; an empty array gives an empty list.
    static std::optional<std::vector<ConfigurationModel>> parse(QVariant const& reply);
};
