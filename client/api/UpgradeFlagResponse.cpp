/*
 * Turns an update reply's "upgrade" and "forceupgrade" values into one piece of advice, or none. A
 * switch is a boolean or the word TRUE or FALSE in any letter case, any other text is a web
 * address, and numbers and other types count as nothing.
 */
#include "UpgradeFlagResponse.h"

#include <QVariantMap>

namespace {

bool isText(QVariant const& value)
{
    return value.userType() == QMetaType::QString;
}

bool isWord(QVariant const& value, QLatin1String word)
{
    // The value is upper-cased before comparing, so word must be given in capitals; "true" and
    // "True" then both match TRUE.
    return isText(value) && value.toString().toUpper() == word;
}

UpgradeFlagResponse advice(bool notForced, bool automatic, std::optional<std::string> const& url = std::nullopt)
{
    UpgradeFlagResponse response;
    response.notForced = notForced;
    response.automatic = automatic;
    response.url = url;
    return response;
}

} // namespace

std::optional<UpgradeFlagResponse> UpgradeFlagResponse::parse(QVariant const& reply)
{
    auto const map = reply.toMap();
    auto const upgrade = map.value(QStringLiteral("upgrade"));
    auto const forceUpgrade = map.value(QStringLiteral("forceupgrade"));
    // A number such as 1 does not force an upgrade.
    bool const forced = (forceUpgrade.userType() == QMetaType::Bool && forceUpgrade.toBool())
        || isWord(forceUpgrade, QLatin1String("TRUE"));
    bool const switchWord = isWord(upgrade, QLatin1String("TRUE")) || isWord(upgrade, QLatin1String("FALSE"));

    if (forced) {
        // A required upgrade is either manual from an address or done by the updater: the words TRUE
        // and FALSE, like every value that is no text, name no address.
        if (isText(upgrade) && !switchWord) {
            return advice(false, false, upgrade.toString().toStdString());
        }
        // A forced upgrade always yields advice: a boolean, the word TRUE or FALSE, or a missing
        // "upgrade" makes it automatic, so {"forceupgrade": true, "upgrade": false} still has the
        // updater install it.
        return advice(false, true);
    }
    if ((upgrade.userType() == QMetaType::Bool && upgrade.toBool()) || isWord(upgrade, QLatin1String("TRUE"))) {
        return advice(true, true);
    }
    if (isText(upgrade) && !switchWord) {
        return advice(true, false, upgrade.toString().toStdString());
    }
    // FALSE in any case, false, a number or a missing key asks for no upgrade.
    return std::nullopt;
}

bool operator==(UpgradeFlagResponse const& left, UpgradeFlagResponse const& right)
{
    return left.notForced == right.notForced && left.automatic == right.automatic && left.url == right.url;
}

bool operator!=(UpgradeFlagResponse const& left, UpgradeFlagResponse const& right)
{
    return !(left == right);
}
