// The features, settings, banner and events modules: build constants and plain store reads.
#include "LumatrelBuildSettings.h"
#include "ModuleFixture.h"
#include "UrlRecorder.h"
#include "app/modules/BannerModule.h"
#include "app/modules/FeaturesModule.h"
#include "app/modules/SettingsModule.h"
#include "app/modules/VPNEventsModule.h"

#include <QMetaProperty>
#include <QSignalSpy>

namespace {

// Adds nothing to ModuleFixture, which supplies settings and the event list used below.
class SmallModulesTest : public ModuleFixture
{
};

TEST_F(SmallModulesTest, FeaturesAreTheBuildsSwitches)
{
    FeaturesModule features(nullptr, settings.get());
    const QMetaObject* meta = features.metaObject();
    // One row per property: its name, the value this build gives it, and whether it is declared
    // CONSTANT. The four non-constant ones are read from stored state and may change.
    const struct
    {
        const char* name;
        QVariant value;
        bool constant;
    } rows[] = {
        { "isFreeAccount", false, true },
        { "isLoginAccount", false, true },
        { "isEmailAccount", true, false },
        { "isUsernameAccount", false, false },
        { "isOnlineAccount", true, true },
        { "isAppleAccount", false, false },
        { "isGoogleAccount", false, false },
        { "isInfoScreenEnabled", true, true },
        { "isLogsScreenEnabled", true, true },
        { "isAppleAccountAvailable", false, true },
        { "isGoogleAccountAvailable", false, true },
        { "isInfoClickable", true, true },
        { "infoURL", QStringLiteral(LUMATREL_WEB_SITE_URL), true },
        { "showWelcomeTitle", true, true },
        { "showWelcomeSubtitle", false, true },
        { "isReferralCodeEnabled", true, true },
        { "isPasswordRecoveryAvailable", true, true },
        { "supportURL", QStringLiteral(LUMATREL_WEB_SITE_URL "/support"), true },
        { "showForgotPassword", true, true },
        { "hasSupportURL", true, true },
        { "hasTermsOfServiceURL", true, true },
        { "hasPrivacyPolicyURL", true, true },
        { "showLinksDuringRegistration", true, true },
    };
    for (const auto& row : rows) {
        const int index = meta->indexOfProperty(row.name);
        // A missing property stops the test at once, since the reads below would be meaningless.
        ASSERT_GE(index, 0) << row.name;
        EXPECT_EQ(features.property(row.name), row.value) << row.name;
        EXPECT_EQ(meta->property(index).isConstant(), row.constant) << row.name;
    }
    // The offset excludes inherited properties, so FeaturesModule declares 25 of its own, two more
    // than the table. Adding or removing any property changes this count.
    EXPECT_EQ(meta->propertyCount() - meta->propertyOffset(), 25);
    // The info text is exactly two lines: the version line and one more.
    EXPECT_EQ(features.getInfoScreenText().count(QLatin1Char('\n')), 1);
}

TEST_F(SmallModulesTest, AppleAndGoogleFollowTheStoredSignIn)
{
    FeaturesModule features(nullptr, settings.get());
    // An Apple sign-in is stored inside an online account whose other parts are absent.
    settings->storeAccountModel(AccountModel::create(
        *AccountOnlineModel::create(*AccountAppleInteractiveModel::create("apple-id", "Apple Name", "token"),
            std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_TRUE(features.getIsAppleAccount());
    EXPECT_FALSE(features.getIsGoogleAccount());
    settings->storeAccountModel(AccountModel::create(
        *AccountOnlineModel::create(*AccountGoogleInteractiveModel::create("Google Name", "token", "refresh"),
            std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_FALSE(features.getIsAppleAccount());
    EXPECT_TRUE(features.getIsGoogleAccount());
    // A free account is neither Apple nor Google.
    settings->storeAccountModel(AccountModel::create(AccountFreeModel()));
    EXPECT_FALSE(features.getIsAppleAccount());
    EXPECT_FALSE(features.getIsGoogleAccount());
}

TEST_F(SmallModulesTest, RegistrationLinksBecomeAnchors)
{
    // Pairs of markdown input and expected HTML. Placeholders inside the parentheses are copied
    // into href unchanged. Non-ASCII labels convert, and text with no links passes through. An
    // unclosed parenthesis or an empty label leaves the text verbatim.
    const struct
    {
        const char* text;
        const char* html;
    } rows[] = {
        { "By registering, you agree to our [Terms of Service](%settings.url_terms_of_service%) and [Privacy "
          "Policy](%settings.url_privacy_policy%)",
            "By registering, you agree to our <a href=\"%settings.url_terms_of_service%\">Terms of Service</a> and <a "
            "href=\"%settings.url_privacy_policy%\">Privacy Policy</a>" },
        { "Примите [Условия](https://x.invalid/tos)", "Примите <a href=\"https://x.invalid/tos\">Условия</a>" },
        { "no links here", "no links here" },
        { "[unclosed](https://x.invalid", "[unclosed](https://x.invalid" },
        { "[](empty label)", "[](empty label)" },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FeaturesModule::markdownLinksToHtml(QString::fromUtf8(row.text)), QString::fromUtf8(row.html))
            << row.text;
    }
    // The registration text actually in use holds two anchors, Terms before Privacy.
    FeaturesModule features(nullptr, settings.get());
    const QString html = features.getHtmlLinksDuringRegistration();
    EXPECT_EQ(html.count(QStringLiteral("<a href=")), 2);
    EXPECT_LT(html.indexOf(QStringLiteral("Terms")), html.indexOf(QStringLiteral("Privacy")));
}

TEST_F(SmallModulesTest, FeaturesOpenOnlyWebPages)
{
    // Collects, in order, the URLs the module asks to open.
    UrlRecorder browser;
    FeaturesModule features(nullptr, settings.get());
    features.doOpenSupportPage();
    features.doOpenTermsOfServicePage();
    features.doOpenPrivacyPolicyPage();
    features.doOpenBrowser(QStringLiteral("https://example.invalid/anchor"));
    // Neither a file URL nor text that is not a URL reaches the browser.
    features.doOpenBrowser(QStringLiteral("file:///etc/passwd"));
    features.doOpenBrowser(QStringLiteral("not a url"));
    // The three page actions open the build's site address plus "/support", "/tos" and "/privacy".
    EXPECT_EQ(browser.opened,
        QStringList({ QStringLiteral(LUMATREL_WEB_SITE_URL "/support"), QStringLiteral(LUMATREL_WEB_SITE_URL "/tos"),
            QStringLiteral(LUMATREL_WEB_SITE_URL "/privacy"), QStringLiteral("https://example.invalid/anchor") }));
}

TEST_F(SmallModulesTest, KillSwitchFlagKeepsTheOtherSettings)
{
    SettingsModule module(nullptr, settings.get());
    QSignalSpy changed(&module, &SettingsModule::vpnKillSwitchChanged);
    // With no settings stored, the kill switch is neither available nor enabled.
    EXPECT_FALSE(module.getIsVPNKillSwitchAvailable());
    EXPECT_FALSE(module.getIsVPNKillSwitchEnabled());

    // Enabling with nothing stored creates a settings record with no selected or connected
    // configuration.
    module.doEnableVPNKillSwitch();
    EXPECT_TRUE(module.getIsVPNKillSwitchEnabled());
    EXPECT_EQ(changed.count(), 1);
    const auto created = settings->fetchSettingsModel();
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->selectedConfiguration);
    EXPECT_FALSE(created->connectedConfiguration);

    // A store made directly through settings also emits vpnKillSwitchChanged.
    settings->storeSettingsModel(SettingsModel::create("selected", "connected", true, at(1700000000)));
    EXPECT_EQ(changed.count(), 2);
    module.doDisableVPNKillSwitch();
    EXPECT_EQ(changed.count(), 3);
    // Disabling rewrites only the flag, keeping the selected and connected names and the
    // timestamp.
    EXPECT_EQ(settings->fetchSettingsModel(), SettingsModel::create("selected", "connected", false, at(1700000000)));
    EXPECT_FALSE(module.getIsVPNKillSwitchEnabled());
}

TEST_F(SmallModulesTest, BannerStaysEmptyWhateverIsStored)
{
    BannerModule banner(nullptr, settings.get());
    QSignalSpy changed(&banner, &BannerModule::bannerChanged);
    // Whatever banner is stored, and whichever handlers run, the module reports no banner and
    // emits nothing.
    settings->storeBannerModel(BannerModel::create("https://x.invalid/b.png", "/tmp/b.png", "https://x.invalid"));
    banner.onRefreshBanner();
    banner.bannerClicked();
    banner.onUserLoggedIn();
    banner.onUserLoggedOut();
    EXPECT_FALSE(banner.getIsBannerAvailable());
    EXPECT_FALSE(banner.getIsBannerVisible());
    EXPECT_EQ(banner.getBannerImage(), QString());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SmallModulesTest, EventsModuleHandsOutTheOneList)
{
    // The module takes the fixture's event list and hands that same object out, both through the
    // getter and through the "vpnEvents" property.
    VPNEventsModule module(nullptr, settings.get(), &events);
    EXPECT_EQ(module.getVPNEvents().value<QObject*>(), &events);
    EXPECT_EQ(module.property("vpnEvents").value<QObject*>(), &events);
}

} // namespace
