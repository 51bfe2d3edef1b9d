/*
 * Builds a banner record only when all three texts are non-empty, and moves it to and from a
 * QVariantMap keyed by the class constants. deserialize feeds the stored texts back through
 * create.
 */
#include "BannerModel.h"

#include <QVariantMap>

BannerModel::BannerModel(std::string imageUrl, std::string imageFile, std::string clickUrl)
    : imageUrl(std::move(imageUrl))
    , imageFile(std::move(imageFile))
    , clickUrl(std::move(clickUrl))
{
}

std::optional<BannerModel> BannerModel::create(
    std::string const& imageUrl, std::string const& imageFile, std::string const& clickUrl)
{
    if (imageUrl.empty() || imageFile.empty() || clickUrl.empty()) {
        return std::nullopt;
    }
    return BannerModel(imageUrl, imageFile, clickUrl);
}

std::optional<BannerModel> BannerModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // A missing key reads as empty text, which create rejects, so a stored banner missing any key
    // is dropped.
    return create(map.value(imageUrlKey).toString().toStdString(), map.value(imageFileKey).toString().toStdString(),
        map.value(clickUrlKey).toString().toStdString());
}

QVariant BannerModel::serialize() const
{
    QVariantMap map;
    map.insert(imageUrlKey, QString::fromStdString(imageUrl));
    map.insert(imageFileKey, QString::fromStdString(imageFile));
    map.insert(clickUrlKey, QString::fromStdString(clickUrl));
    return map;
}

bool operator==(BannerModel const& left, BannerModel const& right)
{
    // Comparing an object with itself returns at once; otherwise the three texts decide.
    return &left == &right
        || (left.imageUrl == right.imageUrl && left.imageFile == right.imageFile && left.clickUrl == right.clickUrl);
}

bool operator!=(BannerModel const& left, BannerModel const& right)
{
    return !(left == right);
}
