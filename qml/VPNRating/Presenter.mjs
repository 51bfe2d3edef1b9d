import { Presenter } from "../Base/Presenter.mjs";

const initialState = { thumbsUpSelected: false, thumbsDownSelected: false, submitEnabled: false, message: "" };

// The rating of the last connection: a thumb, an optional message, submit or close.
export class VPNRatingPresenter extends Presenter {
    constructor() {
        super("VPNRating", initialState);
    }

    onCleanup() { this.updateState(initialState); }

    onThumbsUpClicked() { this.updateState({ thumbsUpSelected: true, thumbsDownSelected: false, submitEnabled: true }); }
    onThumbsDownClicked() { this.updateState({ thumbsUpSelected: false, thumbsDownSelected: true, submitEnabled: true }); }
    onMessageEntered(message) { this.updateState({ message: message }); }

    onSubmitClicked() {
        if (!this.state.submitEnabled)
            return;
        this.modules.alerts.doVPNRatingResult(this.state.thumbsUpSelected, this.state.message);
        this.parent.hideVPNRatingAlert();
    }

    onCloseClicked() { this.parent.hideVPNRatingAlert(); }
}
