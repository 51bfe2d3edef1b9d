#pragma once

#include "store/PlatformLinkModel.h"

#include <QVariant>
#include <optional>
#include <vector>

// Reads the platform bar out of a "/platformsbar" reply: the links in display order, none of them
// with an icon file yet.
class PlatformLinksResponse
{
public:
    // Nothing when "platforms" is missing or is not an array. An element counts only when it is an
    // object holding "name", "icon" and "url"; the first element that yields a link wins its name, as
    // the link keeps it (cut to the short-text bound).
    static std::optional<std::vector<PlatformLinkModel>> parse(QVariant const& reply);
};
