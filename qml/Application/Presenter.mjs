import { Presenter } from "../Base/Presenter.mjs";

export const ActionClose = -1;
export const ActionFirst = 0;
export const ActionSecond = 1;
export const ActionThird = 2;

// The root presenter: navigation between screens, the error banner, the alert queue and the
// rating overlay. Every screen reaches these only through this presenter, its parent.
export class ApplicationPresenter extends Presenter {
    constructor(modules) {
        super("Application", {});
        this.modules = modules;
        this.alerts = [];
        this.prevScreen = null;
    }

    onActivated() {
        this.showSplashScreen();
        this.modules.notifications.watchForNotifications(this);
        this.modules.alerts.watchForAlerts(this);
    }

    onDeactivated() {
        this.modules.notifications.unwatchForNotifcations(this);
        this.modules.alerts.unwatchForAlerts(this);
    }

    showScreen(name, from) {
        return this.view ? this.view.showScreen(name, from) : null;
    }

    showError(error) {
        if (this.view)
            this.view.showError(error);
    }

    // Queues an alert; the first one queued is shown until it is answered.
    showAlert(title, message, buttons, actions, modal, close, uid) {
        this.alerts.push({ title: title, message: message, buttons: buttons || [], actions: actions || [],
                           modal: Boolean(modal), close: close === undefined ? null : close,
                           uid: uid === undefined ? null : uid });
        if (this.alerts.length === 1)
            this.showNextAlert();
    }

    showNextAlert() {
        const alert = this.alerts[0];
        if (this.view)
            this.view.showAlert(alert.title, alert.message, alert.buttons);
    }

    hideAlert(action) {
        if (this.alerts.length === 0)
            return;
        const alert = this.alerts[0];
        if (alert.modal && action === ActionClose)
            return;
        const chosen = action === ActionClose ? alert.close : alert.actions[action];
        this.alerts.shift();
        this.runAction(chosen);
        if (this.alerts.length > 0)
            this.showNextAlert();
        else if (this.view)
            this.view.hideAlert();
    }

    runAction(action) {
        if (typeof action === "function")
            action();
        else if (action && action !== "close")
            this.modules.features.doOpenBrowser(action);
    }

    isQueued(title, message, buttons, modal) {
        return this.alerts.some(alert => alert.title === title && alert.message === message && alert.modal === Boolean(modal)
                                         && alert.buttons.join("\n") === (buttons || []).join("\n"));
    }

    accountClicked() {
        const screen = this.view ? this.view.currentPresenter() : null;
        if (screen && typeof screen.accountClicked === "function")
            screen.accountClicked();
        else
            this.showAccountScreen();
    }

    showSplashScreen() { this.showScreen("Splash", null); }
    showStartupScreen() { this.showScreen("Startup", "right"); }
    showLoginScreen() { this.showScreen("Login", "right"); }
    showRecoverScreen() { this.showScreen("Recover", "right"); }
    showRegisterScreen() { this.showScreen("Register", "right"); }
    showHomeScreen() { this.showScreen("Home", "right"); }
    showConfigurationsScreen() { this.showScreen("Configurations", "right"); }

    showAccountScreen() {
        this.prevScreen = this.showScreen("Account", "left");
    }

    hideAccountScreen() {
        if (this.prevScreen) {
            const screen = this.prevScreen;
            this.prevScreen = null;
            this.showScreen(screen, "right");
        } else {
            this.returnToHomeScreen(false);
        }
    }

    showLogsScreen() { this.showScreen("Logs", "left"); }
    showAboutScreen() { this.showScreen("About", "left"); }
    returnToStartupScreen() { this.showScreen("Startup", "left"); }
    returnToLoginScreen() { this.showScreen("Login", "left"); }
    returnToHomeScreen(fromAccount) { this.showScreen("Home", fromAccount ? "right" : "left"); }
    returnToAccountScreen() { this.showScreen("Account", "right"); }

    showVPNRatingAlert() {
        if (this.view)
            this.view.showVPNRatingAlert();
    }

    hideVPNRatingAlert() {
        if (this.view)
            this.view.hideVPNRatingAlert();
    }

    // A notification becomes a non-modal alert; every answer hides it. The module offers the
    // same notification again on every check, so one already queued is not queued twice.
    onNotificationAvailable(uid, title, message, buttons, actions) {
        if (this.alerts.some(alert => alert.uid === uid))
            return;
        const notifications = this.modules.notifications;
        const features = this.modules.features;
        const hide = () => notifications.doHideNotification(uid);
        const callbacks = Array.from(actions || [], action => () => {
            if (action !== "close")
                features.doOpenBrowser(action);
            hide();
        });
        this.showAlert(title, message, Array.from(buttons || []), callbacks, false, hide, uid);
    }

    onShowAlert(title, message, buttons, actions, modal, close) {
        if (this.isQueued(title, message, buttons, modal))
            return;
        this.showAlert(title, message, buttons, actions, modal, close);
    }

    onShowVPNRatingAlert() {
        this.showVPNRatingAlert();
    }
}
