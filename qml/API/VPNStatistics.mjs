import { WatchList } from "../Base/Delegates.mjs";

export class VPNStatisticsChanged {
    onVPNStatisticsChanged() {}
}

// The account's time and data limits as ready texts.
export class VPNStatistics {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.changes = new WatchList(true);
        const changed = () => this.changes.dispatch(delegate => delegate.onVPNStatisticsChanged());
        module.timeLimitChanged.connect(changed);
        module.dataLimitChanged.connect(changed);
    }

    watchForChanges(delegate) { this.changes.add(delegate); }
    unwatchForChanges(delegate) { this.changes.remove(delegate); }

    isTimeLimitEnabled() { return this.module.isTimeLimitEnabled; }
    timeLimit() { return this.module.timeLimit; }
    isDataLimitEnabled() { return this.module.isDataLimitEnabled; }
    dataLimit() { return this.module.dataLimit; }
}
