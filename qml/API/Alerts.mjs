import { WatchList } from "../Base/Delegates.mjs";

export class AlertsDelegate {
    onShowAlert(title, message, buttons, actions, modal, close) {}
    onShowVPNRatingAlert() {}
}

export class TrayNotificationsDelegate {
    onShowTrayNotification(title, message, error) {}
}

// Turns the alerts module's prompts into alerts with their buttons and actions.
export class Alerts {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.alerts = new WatchList(false);
        this.trayNotifications = new WatchList(false);
        const texts = localization;

        module.showReviewAlert.connect(() => {
            this.showAlert(texts.review_alert.title, texts.review_alert.message,
                           [texts.button.review, texts.button.later, texts.button.no],
                           [() => module.doReviewNow(), () => module.doReviewLater(), () => module.doReviewNever()],
                           false, () => module.doReviewLater());
        });
        module.showVPNRatingAlert.connect(() => this.alerts.dispatch(delegate => delegate.onShowVPNRatingAlert()));
        module.showVPNRatingSentAlert.connect(() => {});

        module.automaticUpdateAvailable.connect(() => {
            this.showUpgrade(texts.upgrade_alert.automatic_message,
                             [texts.button.upgrade, texts.button.close],
                             [() => module.doAutomaticUpgrade(), "close"], false);
        });
        module.manualUpdateAvailable.connect(url => {
            this.showUpgrade(texts.upgrade_alert.manual_message,
                             [texts.button.upgrade, texts.button.close],
                             [() => module.doManualUpgrade(url), "close"], false);
        });
        module.forceAutomaticUpgrade.connect(() => {
            this.showUpgrade(texts.upgrade_alert.force_message, [texts.button.upgrade],
                             [() => module.doAutomaticUpgrade()], true);
        });
        module.forceManualUpgrade.connect(url => {
            this.showUpgrade(texts.upgrade_alert.force_message, [texts.button.upgrade],
                             [() => module.doManualUpgrade(url)], true);
        });
    }

    showAlert(title, message, buttons, actions, modal, close) {
        this.alerts.dispatch(delegate => delegate.onShowAlert(title, message, buttons, actions, modal, close));
    }

    showUpgrade(message, buttons, actions, modal) {
        const title = this.localization.upgrade_alert.title;
        this.showAlert(title, message, buttons, actions, modal, null);
        this.trayNotifications.dispatch(delegate => delegate.onShowTrayNotification(title, message, false));
    }

    watchForAlerts(delegate) { this.alerts.add(delegate); }
    unwatchForAlerts(delegate) { this.alerts.remove(delegate); }
    watchForNotifications(delegate) { this.trayNotifications.add(delegate); }
    unwatchForNotifications(delegate) { this.trayNotifications.remove(delegate); }

    doQuit() { this.module.doQuitApplication(); }
    doVPNRatingResult(isGood, message) { this.module.doVPNRatingResult(isGood, message); }
}
