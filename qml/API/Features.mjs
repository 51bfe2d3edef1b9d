// The build's feature switches and the product's web pages.
export class Features {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
    }

    isFreeAccount() { return this.module.isFreeAccount; }
    isLoginAccount() { return this.module.isLoginAccount; }
    isEmailAccount() { return this.module.isEmailAccount; }
    isUsernameAccount() { return this.module.isUsernameAccount; }
    isOnlineAccount() { return this.module.isOnlineAccount; }
    isAppleAccount() { return this.module.isAppleAccount; }
    isGoogleAccount() { return this.module.isGoogleAccount; }
    isInfoScreenEnabled() { return this.module.isInfoScreenEnabled; }
    infoScreenText() { return this.module.infoScreenText; }
    isLogsScreenEnabled() { return this.module.isLogsScreenEnabled; }
    isAppleAccountAvailable() { return this.module.isAppleAccountAvailable; }
    isGoogleAccountAvailable() { return this.module.isGoogleAccountAvailable; }
    isInfoClickable() { return this.module.isInfoClickable; }
    infoURL() { return this.module.infoURL; }
    showWelcomeTitle() { return this.module.showWelcomeTitle; }
    showWelcomeSubtitle() { return this.module.showWelcomeSubtitle; }
    isReferralCodeEnabled() { return this.module.isReferralCodeEnabled; }
    isPasswordRecoveryAvailable() { return this.module.isPasswordRecoveryAvailable; }
    supportURL() { return this.module.supportURL; }
    showForgotPassword() { return this.module.showForgotPassword; }
    hasSupportURL() { return this.module.hasSupportURL; }
    hasTermsOfServiceURL() { return this.module.hasTermsOfServiceURL; }
    hasPrivacyPolicyURL() { return this.module.hasPrivacyPolicyURL; }
    showLinksDuringRegistration() { return this.module.showLinksDuringRegistration; }
    htmlLinksDuringRegistration() { return this.module.htmlLinksDuringRegistration; }

    doOpenBrowser(url) { this.module.doOpenBrowser(url); }
    doOpenSupportPage() { this.module.doOpenSupportPage(); }
    doOpenTermsOfServicePage() { this.module.doOpenTermsOfServicePage(); }
    doOpenPrivacyPolicyPage() { this.module.doOpenPrivacyPolicyPage(); }
}
