import { WatchList } from "../Base/Delegates.mjs";

export class PlatformLinksDelegate {
    onPlatformLinksChanged() {}
}

// The bar of links to the product on other platforms.
export class PlatformLinks {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.watchers = new WatchList(true);
        module.platformLinksChanged.connect(() => this.watchers.dispatch(delegate => delegate.onPlatformLinksChanged()));
    }

    watchForPlatformLinks(delegate) { this.watchers.add(delegate); }
    unwatchForPlatformLinks(delegate) { this.watchers.remove(delegate); }

    showPlatformLinks() { return this.module.showPlatformLinks; }
    platformLinks() { return this.module.platformLinks; }
}
