import { Presenter } from "../Base/Presenter.mjs";
import { fill } from "../Base/Delegates.mjs";

export const StatusIdle = 0;
export const StatusConnecting = 1;
export const StatusConnected = 2;
export const StatusDisconnecting = 3;

// The selected configuration, the connection status and its one button, the banner and the
// platform links.
export class HomePresenter extends Presenter {
    constructor() {
        super("Home", { status: StatusIdle, statusMessage: "", configuration: null,
                        showConnectedTime: false, connectedTime: "",
                        showConnectedAddress: false, connectedAddress: "",
                        showBanner: false, bannerImage: "",
                        showPlatformLinks: false, platformLinks: [] });
    }

    onActivated() {
        const modules = this.modules;
        modules.account.watchForChanges(this);
        modules.configurations.watchForSelectedConfiguration(this);
        modules.vpn.watchForStatuses(this);
        modules.vpn.watchForEvents(this);
        modules.vpn.watchForConnectedTime(this);
        modules.vpn.watchForConnectedAddress(this);
        modules.banner.watchForChanges(this);
        modules.account.startAccountValidation();
        modules.platformLinks.watchForPlatformLinks(this);
    }

    onReady() {
        this.readPlatformLinks();
    }

    onDeactivated() {
        const modules = this.modules;
        modules.account.unwatchForChanges(this);
        modules.configurations.unwatchForSelectedConfiguration(this);
        modules.vpn.unwatchForStatuses(this);
        modules.vpn.unwatchForEvents(this);
        modules.vpn.unwatchForConnectedTime(this);
        modules.vpn.unwatchForConnectedAddress(this);
        modules.banner.unwatchForChanges(this);
        modules.platformLinks.unwatchForPlatformLinks(this);
        modules.account.cancelLogout(this);
    }

    readPlatformLinks() {
        const links = this.modules.platformLinks;
        this.updateState({ showPlatformLinks: Boolean(links.showPlatformLinks()), platformLinks: links.platformLinks() || [] });
    }

    configurationsClicked() { this.parent.showConfigurationsScreen(); }

    // The VPN counts as connected from connecting to disconnecting: a click then disconnects.
    actionClicked() {
        if (this.modules.vpn.isConnected())
            this.disconnectClicked();
        else
            this.connectClicked();
    }

    connectClicked() { this.modules.vpn.doConnect(); }
    disconnectClicked() { this.modules.vpn.doDisconnect(); }
    bannerClicked() { this.modules.banner.doOpen(); }
    platformLinkClicked(url) { this.modules.features.doOpenBrowser(url); }

    statusText(key, name) {
        return fill(this.modules.localization.status[key], name);
    }

    hiddenLines() {
        return { showConnectedTime: false, showConnectedAddress: false };
    }

    // A report of "not available" over a live tunnel keeps the status it describes.
    onVPNAvailable(available) {
        if (this.modules.vpn.isConnected())
            return;
        this.updateState(Object.assign({ status: StatusIdle, statusMessage: this.modules.localization.status.idle },
                                       this.hiddenLines()));
    }

    onVPNConnecting(name) {
        this.updateState(Object.assign({ status: StatusConnecting, statusMessage: this.statusText("connecting", name) },
                                       this.hiddenLines()));
    }

    onVPNConnected(name) {
        const vpn = this.modules.vpn;
        this.updateState({ status: StatusConnected, statusMessage: this.statusText("connected", name),
                           showConnectedTime: Boolean(vpn.isConnectedTimeEnabled()), connectedTime: "",
                           showConnectedAddress: Boolean(vpn.isConnectedAddressEnabled()), connectedAddress: "" });
    }

    onVPNDisconnecting(name) {
        this.updateState(Object.assign({ status: StatusDisconnecting, statusMessage: this.statusText("disconnecting", name) },
                                       this.hiddenLines()));
    }

    onVPNDisconnected() {
        this.updateState(Object.assign({ status: StatusIdle, statusMessage: this.modules.localization.status.idle },
                                       this.hiddenLines()));
    }

    onVPNConnectedTimeChanged(time) { this.updateState({ connectedTime: time || "" }); }
    onVPNConnectedAddressChanged(address) { this.updateState({ connectedAddress: address || "" }); }
    onSelectedConfigurationChanged(configuration) { this.updateState({ configuration: configuration || null }); }
    onBannerChanged(valid, image) { this.updateState({ showBanner: Boolean(valid), bannerImage: image || "" }); }

    onVPNNotification(important, notification) {}
    onVPNError(error) { this.parent.showError(error); }

    onVPNCustomError(title, message, buttons, actions) {
        this.parent.showAlert(title, message, Array.from(buttons || []), Array.from(actions || []), false, null);
    }

    onAccountChanged() {}
    onAccountCheckFailed(error) { this.parent.showError(error); }

    onForceLogout() {
        this.modules.account.doLogout(this);
    }

    onAccountLogoutSucceed() { this.parent.showSplashScreen(); }

    onPlatformLinksChanged() { this.readPlatformLinks(); }
}
