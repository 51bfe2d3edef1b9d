import { Presenter } from "../Base/Presenter.mjs";

// The product's pages and the version text.
export class AboutPresenter extends Presenter {
    constructor() {
        super("About", { showTermsOfServiceButton: false, showPrivacyPolicyButton: false, showSupportButton: false,
                         showInformation: false, information: "", infoClickable: false, infoURL: "" });
    }

    onActivated() {
        const features = this.modules.features;
        this.updateState({ showTermsOfServiceButton: Boolean(features.hasTermsOfServiceURL()),
                           showPrivacyPolicyButton: Boolean(features.hasPrivacyPolicyURL()),
                           showSupportButton: Boolean(features.hasSupportURL()),
                           showInformation: Boolean(features.isInfoScreenEnabled()),
                           information: features.infoScreenText() || "",
                           infoClickable: Boolean(features.isInfoClickable()),
                           infoURL: features.infoURL() || "" });
    }

    accountClicked() { this.parent.hideAccountScreen(); }
    backClicked() { this.parent.returnToAccountScreen(); }
    infoURLCLicked() { this.modules.features.doOpenBrowser(this.state.infoURL); }
    supportClicked() { this.modules.features.doOpenSupportPage(); }
    termsOfServiceClicked() { this.modules.features.doOpenTermsOfServicePage(); }
    privacyPolicyClicked() { this.modules.features.doOpenPrivacyPolicyPage(); }
}
