import { Presenter } from "../Base/Presenter.mjs";

// The chooser of the VPN configuration.
export class ConfigurationsPresenter extends Presenter {
    constructor() {
        super("Configurations", { configurations: null, selected: null });
    }

    onActivated() {
        this.modules.configurations.watchForConfigurationsList(this);
        this.modules.configurations.watchForSelectedConfiguration(this);
    }

    onDeactivated() {
        this.modules.configurations.unwatchForConfigurationsList(this);
        this.modules.configurations.unwatchForSelectedConfiguration(this);
    }

    closeClicked() { this.parent.returnToHomeScreen(false); }

    configurationSelected(uid) {
        this.modules.configurations.doSelect(uid);
        this.parent.returnToHomeScreen(false);
    }

    onConfigurationsListChanged(configurations) { this.updateState({ configurations: configurations }); }
    onSelectedConfigurationChanged(configuration) { this.updateState({ selected: configuration || null }); }
}
