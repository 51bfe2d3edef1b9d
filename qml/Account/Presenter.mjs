import { Presenter } from "../Base/Presenter.mjs";

// The account page: details, limits, the kill switch and the ways out of the account group.
export class AccountPresenter extends Presenter {
    constructor() {
        super("Account", { showName: false, name: "", showSubscriptionInfo: false, subscriptionName: "",
                           showExpirationDate: false, expirationDate: "", showTimeLimit: false, timeLimit: "",
                           showDataLimit: false, dataLimit: "", showConnectionLog: false, showVPNKillSwitch: false,
                           vpnKillSwitchEnabled: false, vpnKillSwitchInitialized: false,
                           showRenewSubscriptionButton: false, showSubscribeButton: false,
                           showLogoutButton: false, showManageAccountButton: false });
    }

    onActivated() {
        this.modules.account.watchForChanges(this);
        this.modules.vpnStatistics.watchForChanges(this);
        this.modules.settings.watchForVPNKillSwitch(this);
        this.evaluateAccount();
        this.evaluateStatistics();
        this.evaluateKillSwitch();
    }

    onDeactivated() {
        this.modules.account.unwatchForChanges(this);
        this.modules.vpnStatistics.unwatchForChanges(this);
        this.modules.settings.unwatchForVPNKillSwitch(this);
        this.modules.account.cancelLogout(this);
    }

    loggedIn() { return Boolean(this.modules.account.isRegistered()); }

    evaluateAccount() {
        const account = this.modules.account;
        const features = this.modules.features;
        const loggedIn = this.loggedIn();
        this.updateState({
            showName: loggedIn && Boolean(account.hasName()), name: account.name() || "",
            showSubscriptionInfo: loggedIn && Boolean(account.hasSubscription()) && Boolean(account.subscriptionName()),
            subscriptionName: account.subscriptionName() || "",
            showExpirationDate: loggedIn && Boolean(account.hasExpirationDate()), expirationDate: account.expirationDate() || "",
            showRenewSubscriptionButton: loggedIn && Boolean(features.isOnlineAccount()) && Boolean(account.hasSubscription()),
            showSubscribeButton: loggedIn && Boolean(features.isOnlineAccount()) && !account.hasSubscription(),
            showLogoutButton: loggedIn && !features.isFreeAccount(),
            showManageAccountButton: Boolean(account.hasAccountURL()),
            showConnectionLog: loggedIn && Boolean(features.isLogsScreenEnabled())
        });
    }

    evaluateStatistics() {
        const statistics = this.modules.vpnStatistics;
        const loggedIn = this.loggedIn();
        this.updateState({ showTimeLimit: loggedIn && Boolean(statistics.isTimeLimitEnabled()), timeLimit: statistics.timeLimit() || "",
                           showDataLimit: loggedIn && Boolean(statistics.isDataLimitEnabled()), dataLimit: statistics.dataLimit() || "" });
    }

    // The explanation shows on a later change while the switch is on, never on the first look.
    evaluateKillSwitch() {
        const settings = this.modules.settings;
        if (settings.isVPNKillSwitchAvailable() && settings.isVPNKillSwitchEnabled() && this.state.vpnKillSwitchInitialized) {
            const texts = this.modules.localization;
            this.parent.showAlert(texts.vpnkillswitch_alert.title, texts.vpnkillswitch_alert.message,
                                  [texts.button.ok], ["close"], false, null);
        }
        this.updateState({ showVPNKillSwitch: this.loggedIn() && Boolean(settings.isVPNKillSwitchAvailable()),
                           vpnKillSwitchEnabled: Boolean(settings.isVPNKillSwitchEnabled()),
                           vpnKillSwitchInitialized: true });
    }

    accountClicked() { this.parent.hideAccountScreen(); }
    logsClicked() { this.parent.showLogsScreen(); }
    aboutClicked() { this.parent.showAboutScreen(); }

    vpnKillSwitchToggled() {
        const settings = this.modules.settings;
        if (settings.isVPNKillSwitchEnabled())
            settings.doDisableVPNKillSwitch();
        else
            settings.doEnableVPNKillSwitch();
    }

    subscribeClicked() { this.modules.account.doSubscribe(); }
    manageAccountClicked() { this.modules.account.doManageAccount(); }
    logoutClicked() { this.modules.account.doLogout(this); }

    onAccountChanged() { this.evaluateAccount(); }
    onAccountCheckFailed(error) {}
    onForceLogout() {}
    onVPNStatisticsChanged() { this.evaluateStatistics(); }
    onVPNKillSwitchChanged() { this.evaluateKillSwitch(); }
    onAccountLogoutSucceed() { this.parent.returnToStartupScreen(); }
}
