import { Presenter } from "../Base/Presenter.mjs";

// Registers the installation when needed, then leads to the home screen (account stored) or,
// after one refresh of the configuration list, to the startup screen.
export class SplashPresenter extends Presenter {
    constructor() {
        super("Splash", { loading: false, startSplashTimer: false, startRepeatTimer: false });
    }

    onActivated() {
        this.updateState({ startSplashTimer: true });
    }

    onDeactivated() {
        this.modules.provider.cancelRegister(this);
        this.modules.configurations.cancelRefreshingConfigurations(this);
    }

    splashTimerFinished() {
        this.updateState({ startSplashTimer: false });
        this.checkProvider();
    }

    repeatTimerFinished() {
        this.updateState({ startRepeatTimer: false });
        this.checkProvider();
    }

    checkProvider() {
        if (!this.modules.provider.isRegistered()) {
            this.updateState({ loading: true });
            this.modules.provider.doRegister(this);
        } else {
            this.checkAccount();
        }
    }

    checkAccount() {
        if (this.modules.account.isRegistered())
            this.parent.showHomeScreen();
        else
            this.modules.configurations.doRefreshConfigurations(this);
    }

    onProviderRegistrationSucceed() {
        if (!this.modules.provider.isEnabled())
            this.parent.showError(this.modules.localization.error.provider_disabled);
        else
            this.checkAccount();
    }

    onProviderRegistrationFailed(error) {
        this.updateState({ loading: false, startRepeatTimer: true });
        this.parent.showError(error);
    }

    onRefreshingConfigurationsSucceed() {
        this.updateState({ loading: false });
        this.parent.showStartupScreen();
    }

    onRefreshingConfigurationsFailed(error) {
        this.updateState({ loading: false });
        this.parent.showStartupScreen();
    }
}
