import { Presenter } from "../Base/Presenter.mjs";
import { fill } from "../Base/Delegates.mjs";

// The tray icon: its colour follows the connection, its menu connects, disconnects, shows,
// hides and quits, and its balloon reports connection changes, errors and upgrades.
export class TrayPresenter extends Presenter {
    constructor() {
        super("Tray", { vpnAvailable: false, configuration: null, showConnectAction: false, showDisconnectAction: false });
    }

    onActivated() {
        const modules = this.modules;
        this.updateState({ statusMessage: modules.localization.status.idle });
        modules.configurations.watchForSelectedConfiguration(this);
        modules.vpn.watchForStatuses(this);
        modules.vpn.watchForEvents(this);
        modules.account.watchForChanges(this);
        modules.alerts.watchForNotifications(this);
    }

    onDeactivated() {
        const modules = this.modules;
        modules.configurations.unwatchForSelectedConfiguration(this);
        modules.vpn.unwatchForStatuses(this);
        modules.vpn.unwatchForEvents(this);
        modules.account.unwatchForChanges(this);
        modules.alerts.unwatchForNotifications(this);
    }

    texts() { return this.modules.localization; }

    connectClicked() { this.modules.vpn.doConnect(); }
    disconnectClicked() { this.modules.vpn.doDisconnect(); }
    showClicked() { this.view.windowShow(); }
    hideClicked() { this.view.windowHide(); }
    quitClicked() { this.modules.alerts.doQuit(); }

    notify(title, message, error) {
        if (this.view)
            this.view.showTrayNotification(title, message, error);
    }

    onVPNAvailable(available) {}

    onVPNConnecting(name) {
        this.updateState({ showConnectAction: false, showDisconnectAction: true,
                           statusMessage: fill(this.texts().status.connecting, name) });
    }

    onVPNConnected(name) {
        const message = fill(this.texts().status.connected, name);
        this.updateState({ showConnectAction: false, showDisconnectAction: true, statusMessage: message });
        this.notify(this.texts().status.title, message, false);
    }

    onVPNDisconnecting(name) {
        this.updateState({ showConnectAction: false, showDisconnectAction: true,
                           statusMessage: fill(this.texts().status.disconnecting, name) });
    }

    onVPNDisconnected() {
        const wasOffered = this.state.showDisconnectAction;
        this.updateState({ showConnectAction: true, showDisconnectAction: false, statusMessage: this.texts().status.idle });
        if (wasOffered)
            this.notify(this.texts().status.title, this.texts().status.idle, false);
    }

    onSelectedConfigurationChanged(configuration) { this.updateState({ configuration: configuration || null }); }

    onAccountChanged() { this.updateState({ vpnAvailable: Boolean(this.modules.account.isRegistered()) }); }
    onAccountCheckFailed(error) {}
    onForceLogout() {}

    onVPNNotification(important, notification) {}
    onVPNError(error) { this.notify(this.texts().error.title, error, true); }
    onVPNCustomError(title, message, buttons, actions) { this.notify(title, message, true); }

    onShowTrayNotification(title, message, error) { this.notify(title, message, error); }
}
