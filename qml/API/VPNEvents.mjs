import { WatchList } from "../Base/Delegates.mjs";

export class VPNEventsDelegate {
    onVPNEventsChanged(events) {}
}

// The event list model of the connection log.
export class VPNEvents {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.watchers = new WatchList(false);
        module.vpnEventsChanged.connect(() => {
            const events = module.vpnEvents;
            this.watchers.dispatch(delegate => delegate.onVPNEventsChanged(events));
        });
    }

    watchForVPNEvents(delegate) {
        this.watchers.add(delegate);
        delegate.onVPNEventsChanged(this.module.vpnEvents);
    }

    unwatchForVPNEvents(delegate) { this.watchers.remove(delegate); }
}
