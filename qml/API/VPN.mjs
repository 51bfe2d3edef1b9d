import { WatchList } from "../Base/Delegates.mjs";

export class VPNStatusesDelegate {
    onVPNAvailable(available) {}
    onVPNConnecting(configuration) {}
    onVPNConnected(configuration) {}
    onVPNDisconnecting(configuration) {}
    onVPNDisconnected() {}
}

export class VPNEventsDelegate {
    onVPNNotification(important, notification) {}
    onVPNError(error) {}
    onVPNCustomError(title, message, buttons, actions) {}
    onForceLogout() {}
}

export class VPNConnectedTimeDelegate {
    onVPNConnectedTimeChanged(time) {}
}

export class VPNConnectedAddressDelegate {
    onVPNConnectedAddressChanged(address) {}
}

// Connection state. The last status and the last notification are remembered and replayed to
// every new watcher, so a screen opened later shows the current state at once.
export class VPN {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.statuses = new WatchList(true);
        this.events = new WatchList(true);
        this.connectedTimes = new WatchList(true);
        this.connectedAddresses = new WatchList(true);
        this.lastStatus = delegate => delegate.onVPNAvailable(false);
        // The last connecting, connected, disconnecting or disconnected call: an availability report
        // during a session must not hide the connection from a screen opened after it.
        this.lastConnection = null;
        const idle = localization.status.idle;
        this.lastNotification = delegate => delegate.onVPNNotification(true, idle);

        module.isVPNAvailableChanged.connect(() => {
            const available = module.isVPNAvailable;
            this.announceStatus(delegate => delegate.onVPNAvailable(available));
        });
        module.vpnConnecting.connect(name => this.announceConnection(delegate => delegate.onVPNConnecting(name)));
        module.vpnConnected.connect(name => this.announceConnection(delegate => delegate.onVPNConnected(name)));
        module.vpnDisconnecting.connect(name => this.announceConnection(delegate => delegate.onVPNDisconnecting(name)));
        module.vpnDisconnected.connect(() => this.announceConnection(delegate => delegate.onVPNDisconnected()));

        module.vpnNotification.connect((important, notification) => {
            this.lastNotification = delegate => delegate.onVPNNotification(important, notification);
            this.events.dispatch(this.lastNotification);
        });
        module.vpnError.connect(error => this.events.dispatch(delegate => delegate.onVPNError(error)));
        module.vpnCustomError.connect((title, message, titles, actions) => {
            this.events.dispatch(delegate => delegate.onVPNCustomError(title, message, titles, actions));
        });
        module.forceLogout.connect(() => this.events.dispatch(delegate => delegate.onForceLogout()));

        module.connectedTimeChanged.connect(() => {
            const time = module.connectedTime;
            this.connectedTimes.dispatch(delegate => delegate.onVPNConnectedTimeChanged(time));
        });
        module.connectedAddressChanged.connect(() => {
            const address = module.connectedAddress;
            this.connectedAddresses.dispatch(delegate => delegate.onVPNConnectedAddressChanged(address));
        });
    }

    announceStatus(call) {
        this.lastStatus = call;
        this.statuses.dispatch(call);
    }

    announceConnection(call) {
        this.lastConnection = call;
        this.announceStatus(call);
    }

    watchForStatuses(delegate) {
        this.statuses.add(delegate);
        if (this.lastConnection && this.lastConnection !== this.lastStatus)
            this.lastConnection(delegate);
        this.lastStatus(delegate);
    }

    unwatchForStatuses(delegate) { this.statuses.remove(delegate); }

    watchForEvents(delegate) {
        this.events.add(delegate);
        this.lastNotification(delegate);
    }

    unwatchForEvents(delegate) { this.events.remove(delegate); }

    watchForConnectedTime(delegate) {
        this.connectedTimes.add(delegate);
        delegate.onVPNConnectedTimeChanged(this.module.connectedTime);
    }

    unwatchForConnectedTime(delegate) { this.connectedTimes.remove(delegate); }

    watchForConnectedAddress(delegate) {
        this.connectedAddresses.add(delegate);
        delegate.onVPNConnectedAddressChanged(this.module.connectedAddress);
    }

    unwatchForConnectedAddress(delegate) { this.connectedAddresses.remove(delegate); }

    isConnected() { return this.module.isVPNConnected; }
    isAvailable() { return this.module.isVPNAvailable; }
    isConnectedTimeEnabled() { return this.module.isConnectedTimeEnabled; }
    connectedTime() { return this.module.connectedTime; }
    isConnectedAddressEnabled() { return this.module.isConnectedAddressEnabled; }
    connectedAddress() { return this.module.connectedAddress; }

    doConnect() { this.module.connectToVPN(); }
    doDisconnect() { this.module.disconnectFromVPN(); }
}
