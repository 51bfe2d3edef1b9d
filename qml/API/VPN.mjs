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
        const idle = localization.status.idle;
        this.lastNotification = delegate => delegate.onVPNNotification(true, idle);

        module.isVPNAvailableChanged.connect(() => {
            const available = module.isVPNAvailable;
            this.announceStatus(delegate => delegate.onVPNAvailable(available));
        });
        module.vpnConnecting.connect(name => this.announceStatus(delegate => delegate.onVPNConnecting(name)));
        module.vpnConnected.connect(name => this.announceStatus(delegate => delegate.onVPNConnected(name)));
        module.vpnDisconnecting.connect(name => this.announceStatus(delegate => delegate.onVPNDisconnecting(name)));
        module.vpnDisconnected.connect(() => this.announceStatus(delegate => delegate.onVPNDisconnected()));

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

    watchForStatuses(delegate) {
        this.statuses.add(delegate);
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
