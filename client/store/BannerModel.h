#pragma once

#include <QVariant>
#include <optional>
#include <string>

// A banner: its image address, the local copy of the image and the address opened on a click.
class BannerModel
{
public:
    static char const* const imageUrlKey;
    static char const* const imageFileKey;
    static char const* const clickUrlKey;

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
