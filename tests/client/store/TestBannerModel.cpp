/*
 * Checks that a banner needs its image address, image file and click address, and that it
 * round-trips through a map whose keys come back in QVariantMap's sorted order.
 */
#include "store/BannerModel.h"

#include <QVariantMap>
#include <gtest/gtest.h>

TEST(BannerModel, CreateNeedsAllThreeTexts)
{
    EXPECT_FALSE(BannerModel::create("", "/data/banner.png", "https://click"));
    EXPECT_FALSE(BannerModel::create("https://image", "", "https://click"));
    EXPECT_FALSE(BannerModel::create("https://image", "/data/banner.png", ""));
    EXPECT_TRUE(BannerModel::create("https://image", "/data/banner.png", "https://click"));
}

TEST(BannerModel, RoundTripsAndRefusesAMapWithoutClickAddress)
{
    auto const banner = BannerModel::create("https://image", "/data/banner.png", "https://click");
    auto map = banner->serialize().toMap();
    EXPECT_EQ(map.keys(), (QStringList { "click_url", "image_file", "image_url" }));
    EXPECT_EQ(BannerModel::deserialize(map), banner);
    // Without click_url the read is refused rather than given a default.
    map.remove("click_url");
    EXPECT_FALSE(BannerModel::deserialize(map));
}
