import { WatchList, PendingList, answer } from "../Base/Delegates.mjs";

export class ConfigurationsListDelegate {
    onConfigurationsListChanged(configurations) {}
}

export class SelectedConfigurationDelegate {
    onSelectedConfigurationChanged(configuration) {}
}

export class RefreshingConfigurationsDelegate {
    onRefreshingConfigurationsSucceed() {}
    onRefreshingConfigurationsFailed(error) {}
}

// The configurations the account may use, the selected one, and the on-demand refresh.
export class Configurations {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.lists = new WatchList(false);
        this.selections = new WatchList(false);
        this.refreshing = new PendingList();

        module.configurationsChanged.connect(() => {
            const configurations = module.configurations;
            this.lists.dispatch(delegate => delegate.onConfigurationsListChanged(configurations));
        });
        module.selectedChanged.connect(() => {
            const selected = module.selected;
            this.selections.dispatch(delegate => delegate.onSelectedConfigurationChanged(selected));
        });
        module.onRefreshingConfigurationsSucceed.connect(() => {
            answer(this.refreshing.take(), delegate => delegate.onRefreshingConfigurationsSucceed());
        });
        module.onRefreshingConfigurationsFailed.connect(error => {
            answer(this.refreshing.take(), delegate => delegate.onRefreshingConfigurationsFailed(error));
        });
    }

    watchForConfigurationsList(delegate) {
        this.lists.add(delegate);
        delegate.onConfigurationsListChanged(this.module.configurations);
    }

    unwatchForConfigurationsList(delegate) { this.lists.remove(delegate); }

    watchForSelectedConfiguration(delegate) {
        this.selections.add(delegate);
        delegate.onSelectedConfigurationChanged(this.module.selected);
    }

    unwatchForSelectedConfiguration(delegate) { this.selections.remove(delegate); }

    doRefreshConfigurations(delegate) {
        this.refreshing.add(delegate);
        this.module.doRefreshConfigurations();
    }

    cancelRefreshingConfigurations(delegate) { this.refreshing.cancel(delegate); }

    doSelect(uid) { this.module.doSelect(uid); }
}
