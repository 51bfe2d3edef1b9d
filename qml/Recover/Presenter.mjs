import { Presenter } from "../Base/Presenter.mjs";

// Password recovery by e-mail.
export class RecoverPresenter extends Presenter {
    constructor() {
        super("Recover", { loading: false });
    }

    onDeactivated() {
        this.modules.account.cancelRecoveryPassword(this);
    }

    backClicked() { this.parent.returnToLoginScreen(); }

    recoverClicked() {
        this.updateState({ loading: true });
        this.modules.account.doRecoveryPassword(this, this.view.emailText);
    }

    onPasswordRecoverySucceed(message) {
        if (message) {
            const texts = this.modules.localization;
            this.parent.showAlert(texts.recovery_password_alert.title, message, [texts.button.close], ["close"], false, null);
        }
        this.parent.returnToLoginScreen();
    }

    onPasswordRecoveryFailed(error) {
        this.updateState({ loading: false });
        this.parent.showError(error);
    }
}
