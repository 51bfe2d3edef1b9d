/*
 * Implements the banner module as a fixed stub: each getter reports no banner and an empty image,
 * and the click, sign-in, sign-out and refresh handlers do nothing.
 */
#include "BannerModule.h"

BannerModule::BannerModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
{
}

bool BannerModule::getIsBannerAvailable() const
{
    return false;
}

bool BannerModule::getIsBannerVisible() const
{
    return false;
}

QString BannerModule::getBannerImage() const
{
    return QString();
}

void BannerModule::bannerClicked() { }

void BannerModule::onUserLoggedIn() { }

void BannerModule::onUserLoggedOut() { }

void BannerModule::onRefreshBanner() { }
