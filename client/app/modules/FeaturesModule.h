/*
 * Declares FeaturesModule's QML surface: read-only properties mapped one to one onto getters,
 * invokable page openers and a static link converter. Most properties are CONSTANT, so QML reads
 * them once. The rest have no NOTIFY signal either, so their bindings also do not refresh when,
 * for instance, the stored account changes. The terms and privacy pages are private and reach QML
 * only through their has-flags and open actions.
 */
#pragma once

#include "BaseApplicationModule.h"

#include <QString>

// The build's switchboard for the screens: which sign-in fields, buttons and pages exist, the
// about screen's text and the registration screen's links; it also opens web pages.
class FeaturesModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(bool isFreeAccount READ getIsFreeAccount CONSTANT)
    Q_PROPERTY(bool isLoginAccount READ getIsLoginAccount CONSTANT)
    Q_PROPERTY(bool isEmailAccount READ getIsEmailAccount)
    Q_PROPERTY(bool isUsernameAccount READ getIsUsernameAccount)
    Q_PROPERTY(bool isOnlineAccount READ getIsOnlineAccount CONSTANT)
    Q_PROPERTY(bool isAppleAccount READ getIsAppleAccount)
    Q_PROPERTY(bool isGoogleAccount READ getIsGoogleAccount)
    Q_PROPERTY(bool isInfoScreenEnabled READ getIsInfoScreenEnabled CONSTANT)
    Q_PROPERTY(QString infoScreenText READ getInfoScreenText CONSTANT)
    Q_PROPERTY(bool isLogsScreenEnabled READ getIsLogsScreenEnabled CONSTANT)
    Q_PROPERTY(bool isAppleAccountAvailable READ getIsAppleAccountAvailable CONSTANT)
    Q_PROPERTY(bool isGoogleAccountAvailable READ getIsGoogleAccountAvailable CONSTANT)
    Q_PROPERTY(bool isInfoClickable READ getIsInfoClickable CONSTANT)
    Q_PROPERTY(QString infoURL READ getInfoURL CONSTANT)
    Q_PROPERTY(bool showWelcomeTitle READ getShowWelcomeTitle CONSTANT)
    Q_PROPERTY(bool showWelcomeSubtitle READ getShowWelcomeSubtitle CONSTANT)
    Q_PROPERTY(bool isReferralCodeEnabled READ getIsReferralCodeEnabled CONSTANT)
    Q_PROPERTY(bool isPasswordRecoveryAvailable READ getIsPasswordRecoveryAvailable CONSTANT)
    Q_PROPERTY(QString supportURL READ getSupportURL CONSTANT)
    Q_PROPERTY(bool showForgotPassword READ getShowForgotPassword CONSTANT)
    Q_PROPERTY(bool hasSupportURL READ getHasSupportURL CONSTANT)
    Q_PROPERTY(bool hasTermsOfServiceURL READ getHasTermsOfServiceURL CONSTANT)
    Q_PROPERTY(bool hasPrivacyPolicyURL READ getHasPrivacyPolicyURL CONSTANT)
    Q_PROPERTY(bool showLinksDuringRegistration READ getShowLinksDuringRegistration CONSTANT)
    Q_PROPERTY(QString htmlLinksDuringRegistration READ getHtmlLinksDuringRegistration CONSTANT)

public:
    FeaturesModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    bool getIsFreeAccount() const;
    bool getIsLoginAccount() const;
    // The email and username flags are fixed values despite lacking CONSTANT.
    bool getIsEmailAccount() const;
    bool getIsUsernameAccount() const;
    bool getIsOnlineAccount() const;
    // Reads the stored account on each call; the Google getter below works the same way with its
    // own sign-in type.
    bool getIsAppleAccount() const;
    bool getIsGoogleAccount() const;
    bool getIsInfoScreenEnabled() const;
    QString getInfoScreenText() const;
    bool getIsLogsScreenEnabled() const;
    bool getIsAppleAccountAvailable() const;
    bool getIsGoogleAccountAvailable() const;
    bool getIsInfoClickable() const;
    QString getInfoURL() const;
    bool getShowWelcomeTitle() const;
    bool getShowWelcomeSubtitle() const;
    bool getIsReferralCodeEnabled() const;
    bool getIsPasswordRecoveryAvailable() const;
    // Builds the page from the path /support; hasSupportURL reports whether the result is
    // non-empty.
    QString getSupportURL() const;
    bool getShowForgotPassword() const;
    bool getHasSupportURL() const;
    bool getHasTermsOfServiceURL() const;
    bool getHasPrivacyPolicyURL() const;
    bool getShowLinksDuringRegistration() const;
    // Returns HTML meant for a rich-text label: the translated sentence with its markdown links
    // converted to anchors.
    QString getHtmlLinksDuringRegistration() const;

    Q_INVOKABLE void doOpenBrowser(QString url);
    // These three open their page only when the matching has-flag is true, and otherwise do
    // nothing.
    Q_INVOKABLE void doOpenSupportPage();
    Q_INVOKABLE void doOpenTermsOfServicePage();
    Q_INVOKABLE void doOpenPrivacyPolicyPage();

    // Every "[label](target)" of the text becomes an HTML anchor.
    static QString markdownLinksToHtml(const QString& text);

private:
    // These two are private; the screens reach these pages only through the has-flags and the open
    // actions.
    QString getTermsOfServiceURL() const;
    QString getPrivacyPolicyURL() const;
};
