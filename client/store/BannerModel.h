#pragma once

#include <QVariant>
#include <optional>
#include <string>

// A banner: its image address, the local copy of the image and the address opened on a click.
class BannerModel
{
public:
    static constexpr char const* imageUrlKey = "image_url";
    static constexpr char const* imageFileKey = "image_file";
    static constexpr char const* clickUrlKey = "click_url";

    BannerModel(std::string imageUrl, std::string imageFile, std::string clickUrl);

    static std::optional<BannerModel> create(
        std::string const& imageUrl, std::string const& imageFile, std::string const& clickUrl);
    static std::optional<BannerModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string imageUrl;
    std::string imageFile;
    std::string clickUrl;
};

bool operator==(BannerModel const& left, BannerModel const& right);
bool operator!=(BannerModel const& left, BannerModel const& right);
