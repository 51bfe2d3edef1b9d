/*
 * Declares the banner's QML properties, a click entry point, the sign-in and sign-out overrides,
 * and a public refresh slot that other objects can connect to.
 */
#pragma once

#include "BaseApplicationModule.h"

#include <QString>

// The banner slot of the home screen; this build offers no banner.
class BannerModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(bool isBannerAvailable READ getIsBannerAvailable CONSTANT)
    Q_PROPERTY(bool isBannerVisible READ getIsBannerVisible)
    Q_PROPERTY(QString bannerImage READ getBannerImage)

public:
    BannerModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    bool getIsBannerAvailable() const;
    // These two properties have no NOTIFY signal, so QML bindings to isBannerVisible and
    // bannerImage are not re-evaluated when the value changes.
    bool getIsBannerVisible() const;
    QString getBannerImage() const;

    Q_INVOKABLE void bannerClicked();

    void onUserLoggedIn() override;
    void onUserLoggedOut() override;

signals:
    void bannerChanged();

public slots:
    void onRefreshBanner();
};
