/*
 * Validates, stores and converts one platform bar link. create is the gate every link passes
 * through: it rejects a missing name or click address, treats empty icon strings and icon paths
 * that are not existing files as absent, and requires at least one icon to remain. deserialize
 * feeds map values into create, and serialize writes only the non-empty icon fields back, so a
 * record written and read again goes through the same checks.
 */
#include "PlatformLinkModel.h"

#include "models/ReadableText.h"

#include <QFileInfo>
#include <QVariantMap>

PlatformLinkModel::PlatformLinkModel(
    std::string name, std::optional<std::string> iconUrl, std::optional<std::string> iconFile, std::string clickUrl)
    : name(std::move(name))
    , iconUrl(std::move(iconUrl))
    , iconFile(std::move(iconFile))
    , clickUrl(std::move(clickUrl))
{
}

std::optional<PlatformLinkModel> PlatformLinkModel::create(std::string const& name,
    std::optional<std::string> const& iconUrl, std::optional<std::string> const& iconFile, std::string const& clickUrl)
{
    // Emptiness is checked on the name as given, before it is shortened.
    if (name.empty() || clickUrl.empty()) {
        return std::nullopt;
    }
    auto const url = iconUrl && !iconUrl->empty() ? iconUrl : std::nullopt;
    // Example: an empty icon address plus a path whose file was deleted leave neither icon, so the
    // check below refuses the link.
    auto const file = iconFile && !iconFile->empty() && QFileInfo(QString::fromStdString(*iconFile)).isFile()
        ? iconFile
        : std::nullopt;
    if (!url && !file) {
        return std::nullopt;
    }
    return PlatformLinkModel(ReadableText::shortText(name), url, file, clickUrl);
}

std::optional<PlatformLinkModel> PlatformLinkModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // A missing key reads as an empty string, which create then treats the same as an absent
    // value.
    return create(map.value(nameKey).toString().toStdString(), map.value(iconUrlKey).toString().toStdString(),
        map.value(iconFileKey).toString().toStdString(), map.value(clickUrlKey).toString().toStdString());
}

QVariant PlatformLinkModel::serialize() const
{
    QVariantMap map;
    map.insert(nameKey, QString::fromStdString(name));
    if (iconUrl && !iconUrl->empty()) {
        map.insert(iconUrlKey, QString::fromStdString(*iconUrl));
    }
    if (iconFile && !iconFile->empty()) {
        map.insert(iconFileKey, QString::fromStdString(*iconFile));
    }
    map.insert(clickUrlKey, QString::fromStdString(clickUrl));
    return map;
}

bool operator==(PlatformLinkModel const& left, PlatformLinkModel const& right)
{
    return &left == &right
        || (left.name == right.name && left.iconUrl == right.iconUrl && left.iconFile == right.iconFile
            && left.clickUrl == right.clickUrl);
}

bool operator!=(PlatformLinkModel const& left, PlatformLinkModel const& right)
{
    return !(left == right);
}
