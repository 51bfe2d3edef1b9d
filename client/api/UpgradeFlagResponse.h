#pragma once

#include <QVariant>
#include <optional>
#include <string>

// The upgrade advice of an update reply: whether an upgrade is offered or required, and whether the
// updater installs it or the user must fetch it from a web address.
class UpgradeFlagResponse
{
public:
    // Nothing when the reply asks for no upgrade.
    static std::optional<UpgradeFlagResponse> parse(QVariant const& reply);

    bool notForced = false;
    // No web address is needed: the updater installs it.
    bool automatic = false;
    std::optional<std::string> url;
};

bool operator==(UpgradeFlagResponse const& left, UpgradeFlagResponse const& right);
bool operator!=(UpgradeFlagResponse const& left, UpgradeFlagResponse const& right);
