import { Presenter } from "../Base/Presenter.mjs";

// The connection log.
export class LogsPresenter extends Presenter {
    constructor() {
        super("Logs", { events: null });
    }

    onActivated() { this.modules.vpnEvents.watchForVPNEvents(this); }
    onDeactivated() { this.modules.vpnEvents.unwatchForVPNEvents(this); }

    accountClicked() { this.parent.returnToHomeScreen(true); }
    backClicked() { this.parent.returnToAccountScreen(); }

    onVPNEventsChanged(events) { this.updateState({ events: events }); }
}
