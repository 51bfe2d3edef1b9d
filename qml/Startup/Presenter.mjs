import { Presenter } from "../Base/Presenter.mjs";

// Offers sign-in and registration as the build's features allow.
export class StartupPresenter extends Presenter {
    constructor() {
        super("Startup", { loading: false, showTitle: false, showSubtitle: false,
                           showLoginButton: false, showRegisterButton: false });
    }

    onActivated() {
        const features = this.modules.features;
        this.updateState({ showTitle: Boolean(features.showWelcomeTitle()),
                           showSubtitle: Boolean(features.showWelcomeSubtitle()),
                           showLoginButton: !features.isFreeAccount(),
                           showRegisterButton: Boolean(features.isOnlineAccount()) });
    }

    loginClicked() { this.parent.showLoginScreen(); }
    registerClicked() { this.parent.showRegisterScreen(); }
}
