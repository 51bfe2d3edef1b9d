#pragma once

#include <QVariant>
#include <optional>
#include <string>

// One link of the platform bar: a name, an icon (its address, its downloaded file, or both) and
// the address opened on a click.
class PlatformLinkModel
{
public:
    static constexpr char const* nameKey = "name";
    static constexpr char const* iconUrlKey = "icon_url";
    static constexpr char const* iconFileKey = "icon_file";
    static constexpr char const* clickUrlKey = "click_url";

    PlatformLinkModel(std::string name, std::optional<std::string> iconUrl, std::optional<std::string> iconFile,
        std::string clickUrl);

    // The icon file counts only while it exists on disk, so a link read back after its icon was
    // deleted falls back to the icon address, or is dropped when it has none.
    static std::optional<PlatformLinkModel> create(std::string const& name, std::optional<std::string> const& iconUrl,
        std::optional<std::string> const& iconFile, std::string const& clickUrl);
    static std::optional<PlatformLinkModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string name;
    std::optional<std::string> iconUrl;
    std::optional<std::string> iconFile;
    std::string clickUrl;
};

bool operator==(PlatformLinkModel const& left, PlatformLinkModel const& right);
bool operator!=(PlatformLinkModel const& left, PlatformLinkModel const& right);
