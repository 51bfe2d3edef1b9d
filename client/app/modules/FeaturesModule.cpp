/*
 * Answers the screens' feature questions mostly with fixed values. Only the Apple and Google
 * sign-in checks read the stored account, and the web pages are built with WebBrowser::sitePage.
 * The has-URL flags derive from those pages, and the page-opening actions check them before
 * calling WebBrowser::open. The registration sentence is translated first, and its markdown-style
 * links are then turned into HTML anchors.
 */
#include "FeaturesModule.h"

#include "WebBrowser.h"
#include "store/SettingsManager.h"

#include <regex>
#include <string>
#include <variant>

namespace {

// Returns true only when an account is stored, it is the online variant, and that online account's
// sign-in variant is SignIn. An offline account or no account gives false.
template<typename SignIn> bool storedOnlineAccountSignsInWith(SettingsManager* settingsManager)
{
    const auto account = settingsManager->fetchAccountModel();
    if (!account) {
        return false;
    }
    const auto* online = std::get_if<AccountOnlineModel>(&account->account);
    return online && std::holds_alternative<SignIn>(online->account);
}

} // namespace

FeaturesModule::FeaturesModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
{
}

bool FeaturesModule::getIsFreeAccount() const
{
    return false;
}

bool FeaturesModule::getIsLoginAccount() const
{
    return false;
}

bool FeaturesModule::getIsEmailAccount() const
{
    return true;
}

bool FeaturesModule::getIsUsernameAccount() const
{
    return false;
}

bool FeaturesModule::getIsOnlineAccount() const
{
    return true;
}

bool FeaturesModule::getIsAppleAccount() const
{
    return storedOnlineAccountSignsInWith<AccountAppleInteractiveModel>(settingsManager);
}

bool FeaturesModule::getIsGoogleAccount() const
{
    return storedOnlineAccountSignsInWith<AccountGoogleInteractiveModel>(settingsManager);
}

bool FeaturesModule::getIsInfoScreenEnabled() const
{
    return true;
}

QString FeaturesModule::getInfoScreenText() const
{
    // Two translated lines joined by a newline; the version text is a fixed translatable literal.
    return tr("Version 2.x.x") + QLatin1Char('\n') + tr("Private and secure access to the internet");
}

bool FeaturesModule::getIsLogsScreenEnabled() const
{
    return true;
}

bool FeaturesModule::getIsAppleAccountAvailable() const
{
    return false;
}

bool FeaturesModule::getIsGoogleAccountAvailable() const
{
    return false;
}

bool FeaturesModule::getIsInfoClickable() const
{
    return true;
}

QString FeaturesModule::getInfoURL() const
{
    return WebBrowser::sitePage();
}

bool FeaturesModule::getShowWelcomeTitle() const
{
    return true;
}

bool FeaturesModule::getShowWelcomeSubtitle() const
{
    return false;
}

bool FeaturesModule::getIsReferralCodeEnabled() const
{
    return true;
}

bool FeaturesModule::getIsPasswordRecoveryAvailable() const
{
    return true;
}

QString FeaturesModule::getSupportURL() const
{
    return WebBrowser::sitePage(QStringLiteral("/support"));
}

bool FeaturesModule::getShowForgotPassword() const
{
    return true;
}

// The has-flags are true whenever sitePage returns a non-empty string for the path. The open
// actions below share this check, so an empty page makes them do nothing.
bool FeaturesModule::getHasSupportURL() const
{
    return !getSupportURL().isEmpty();
}

bool FeaturesModule::getHasTermsOfServiceURL() const
{
    return !getTermsOfServiceURL().isEmpty();
}

bool FeaturesModule::getHasPrivacyPolicyURL() const
{
    return !getPrivacyPolicyURL().isEmpty();
}

bool FeaturesModule::getShowLinksDuringRegistration() const
{
    return true;
}

QString FeaturesModule::getHtmlLinksDuringRegistration() const
{
    // The catalogues carry the sentence with the web site's pages already in place of the two
    // placeholders.
    return markdownLinksToHtml(
        tr("By registering, you agree to our [Terms of Service](%settings.url_terms_of_service%) and [Privacy "
           "Policy](%settings.url_privacy_policy%)"));
}

QString FeaturesModule::markdownLinksToHtml(const QString& text)
{
    // The static regex is compiled once, on the first call. It matches a label without ']' and a
    // target without ')', so a target holding ')' is cut there. For example, "[Terms](/tos)"
    // becomes <a href="/tos">Terms</a>.
    static const std::regex link(R"(\[([^\]]+)\]\(([^\)]+)\))", std::regex::ECMAScript);
    // The regex runs on the UTF-8 bytes of the text. ']' and ')' are single ASCII bytes, so
    // multibyte characters in translated labels pass through intact.
    const std::string html = std::regex_replace(text.toStdString(), link, "<a href=\"$2\">$1</a>");
    return QString::fromStdString(html);
}

void FeaturesModule::doOpenBrowser(QString url)
{
    // Opens whatever URL the screen passes, without consulting the has-flags.
    WebBrowser::open(url);
}

void FeaturesModule::doOpenSupportPage()
{
    if (getHasSupportURL()) {
        WebBrowser::open(getSupportURL());
    }
}

void FeaturesModule::doOpenTermsOfServicePage()
{
    if (getHasTermsOfServiceURL()) {
        WebBrowser::open(getTermsOfServiceURL());
    }
}

void FeaturesModule::doOpenPrivacyPolicyPage()
{
    if (getHasPrivacyPolicyURL()) {
        WebBrowser::open(getPrivacyPolicyURL());
    }
}

QString FeaturesModule::getTermsOfServiceURL() const
{
    return WebBrowser::sitePage(QStringLiteral("/tos"));
}

QString FeaturesModule::getPrivacyPolicyURL() const
{
    return WebBrowser::sitePage(QStringLiteral("/privacy"));
}
