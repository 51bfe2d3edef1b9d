import { WatchList } from "../Base/Delegates.mjs";

export class BannerDelegate {
    onBannerChanged(valid, image) {}
}

// The home screen's banner.
export class Banner {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.watchers = new WatchList(false);
        module.bannerChanged.connect(() => {
            const valid = this.isValid();
            const image = this.image();
            this.watchers.dispatch(delegate => delegate.onBannerChanged(valid, image));
        });
    }

    isValid() { return Boolean(this.module.isBannerAvailable && this.module.isBannerVisible); }

    watchForChanges(delegate) {
        this.watchers.add(delegate);
        delegate.onBannerChanged(this.isValid(), this.image());
    }

    unwatchForChanges(delegate) { this.watchers.remove(delegate); }

    isAvailable() { return this.module.isBannerAvailable; }
    isVisible() { return this.module.isBannerVisible; }
    image() {
        const file = this.module.bannerImage;
        return file ? "file:///" + file : "";
    }

    doOpen() { this.module.bannerClicked(); }
}
