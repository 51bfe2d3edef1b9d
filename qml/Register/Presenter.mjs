import { Presenter } from "../Base/Presenter.mjs";

// Registration of a new account.
export class RegisterPresenter extends Presenter {
    constructor() {
        super("Register", { loading: false, showUsernameField: false, showEmailField: false, showPasswordField: false,
                            showReferralCodeField: false, showAppleSignUpButton: false, showGoogleSignUpButton: false,
                            showLinks: false, linksHtml: "" });
    }

    onActivated() {
        const features = this.modules.features;
        this.updateState({ showUsernameField: Boolean(features.isUsernameAccount()),
                           showEmailField: Boolean(features.isEmailAccount() || features.isUsernameAccount()),
                           showPasswordField: !features.isFreeAccount(),
                           showReferralCodeField: Boolean(features.isReferralCodeEnabled()),
                           showAppleSignUpButton: Boolean(features.isAppleAccountAvailable()),
                           showGoogleSignUpButton: Boolean(features.isGoogleAccountAvailable()),
                           showLinks: Boolean(features.showLinksDuringRegistration()),
                           linksHtml: features.htmlLinksDuringRegistration() || "" });
    }

    onDeactivated() {
        this.modules.account.cancelRegister(this);
    }

    backClicked() { this.parent.returnToStartupScreen(); }

    registerClicked() {
        this.updateState({ loading: true });
        const view = this.view;
        this.modules.account.doRegister(this, view.usernameText, view.emailText, view.passwordText, view.referralCodeText);
    }

    appleSignUpClicked() {
        this.updateState({ loading: true });
        this.modules.account.doAppleSignUp(this);
    }

    googleSignUpClicked() {
        this.updateState({ loading: true });
        this.modules.account.doGoogleSignUp(this);
    }

    openBrowser(link) { this.modules.features.doOpenBrowser(link); }

    onAccountRegisterSucceed() { this.parent.showHomeScreen(); }

    onAccountRegisterFailed(error) {
        this.updateState({ loading: false });
        this.parent.showError(error);
    }
}
