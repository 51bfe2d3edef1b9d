import { WatchList } from "../Base/Delegates.mjs";

export class VPNKillSwitchDelegate {
    onVPNKillSwitchChanged() {}
}

// The user's kill-switch setting.
export class Settings {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.killSwitch = new WatchList(true);
        module.vpnKillSwitchChanged.connect(() => this.killSwitch.dispatch(delegate => delegate.onVPNKillSwitchChanged()));
    }

    watchForVPNKillSwitch(delegate) { this.killSwitch.add(delegate); }
    unwatchForVPNKillSwitch(delegate) { this.killSwitch.remove(delegate); }

    isVPNKillSwitchAvailable() { return this.module.isVPNKillSwitchAvailable; }
    isVPNKillSwitchEnabled() { return this.module.isVPNKillSwitchEnabled; }

    doEnableVPNKillSwitch() { this.module.doEnableVPNKillSwitch(); }
    doDisableVPNKillSwitch() { this.module.doDisableVPNKillSwitch(); }
}
