import { Presenter } from "../Base/Presenter.mjs";

// Sign-in with the fields the build's features ask for.
export class LoginPresenter extends Presenter {
    constructor() {
        super("Login", { loading: false, showUsernameField: false, showEmailField: false, showLoginField: false,
                         showPasswordField: false, showRestorePasswordButton: false,
                         showAppleSignInButton: false, showGoogleSignInButton: false });
    }

    onActivated() {
        const features = this.modules.features;
        this.updateState({ showUsernameField: Boolean(features.isUsernameAccount()),
                           showEmailField: Boolean(features.isEmailAccount()),
                           showLoginField: Boolean(features.isLoginAccount()),
                           showPasswordField: !features.isFreeAccount(),
                           showRestorePasswordButton: Boolean(features.isOnlineAccount()),
                           showAppleSignInButton: Boolean(features.isAppleAccountAvailable()),
                           showGoogleSignInButton: Boolean(features.isGoogleAccountAvailable()) });
    }

    onDeactivated() {
        this.modules.account.cancelLogin(this);
    }

    backClicked() { this.parent.returnToStartupScreen(); }

    loginClicked() {
        this.updateState({ loading: true });
        const view = this.view;
        this.modules.account.doLogin(this, view.usernameText, view.emailText, view.loginText, view.passwordText);
    }

    restorePasswordClicked() {
        if (this.modules.features.isPasswordRecoveryAvailable())
            this.parent.showRecoverScreen();
        else
            this.modules.account.doRestorePassword();
    }

    appleSignInClicked() {
        this.updateState({ loading: true });
        this.modules.account.doAppleSignIn(this);
    }

    googleSignInClicked() {
        this.updateState({ loading: true });
        this.modules.account.doGoogleSignIn(this);
    }

    // Loading stays set, so no button comes back while the screen slides away.
    onAccountLoginSucceed() { this.parent.showHomeScreen(); }

    onAccountLoginFailed(error) {
        this.updateState({ loading: false });
        this.parent.showError(error);
    }
}
