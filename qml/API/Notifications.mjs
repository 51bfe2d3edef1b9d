import { WatchList } from "../Base/Delegates.mjs";

export class NotificationsDelegate {
    onNotificationAvailable(uid, title, message, buttons, actions) {}
}

// The backend's notifications, offered one at a time until hidden.
export class Notifications {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.watchers = new WatchList(false);
        module.notificationAvailable.connect((uid, title, message, buttons, actions) => {
            this.watchers.dispatch(delegate => delegate.onNotificationAvailable(uid, title, message, buttons, actions));
        });
    }

    // The module answers the check with its current notification, so a new watcher sees it.
    watchForNotifications(delegate) {
        this.watchers.add(delegate);
        this.module.doCheckForNotifications();
    }

    unwatchForNotifcations(delegate) { this.watchers.remove(delegate); }

    doHideNotification(uid) { this.module.doHideNotification(uid); }
}
