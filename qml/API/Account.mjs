import { WatchList, PendingList, answer } from "../Base/Delegates.mjs";

export class AccountLoginDelegate {
    onAccountLoginSucceed() {}
    onAccountLoginFailed(error) {}
}

export class RegisterLoginDelegate {
    onAccountRegisterSucceed() {}
    onAccountRegisterFailed(error) {}
}

export class AccountLogoutDelegate {
    onAccountLogoutSucceed() {}
}

export class AccountDelegate {
    onAccountChanged() {}
    onAccountCheckFailed(error) {}
    onForceLogout() {}
}

export class PasswordRecoveryDelegate {
    onPasswordRecoverySucceed(message) {}
    onPasswordRecoveryFailed(error) {}
}

// Sign-in, registration, recovery, logout and the stored account's details.
export class Account {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.changes = new WatchList(true);
        this.logins = new PendingList();
        this.registrations = new PendingList();
        this.recoveries = new PendingList();
        this.logouts = new PendingList();

        module.accountChanged.connect(() => this.changes.dispatch(delegate => delegate.onAccountChanged()));
        module.accountCheckFailed.connect(error => this.changes.dispatch(delegate => delegate.onAccountCheckFailed(error)));
        module.forceLogout.connect(() => this.changes.dispatch(delegate => delegate.onForceLogout()));

        // One module outcome ends both lists: both are emptied before anyone is answered.
        module.loginOrRegistrationSucceed.connect(() => {
            const logins = this.logins.take();
            const registrations = this.registrations.take();
            answer(logins, delegate => delegate.onAccountLoginSucceed());
            answer(registrations, delegate => delegate.onAccountRegisterSucceed());
        });
        module.loginOrRegistrationFailed.connect(error => {
            const logins = this.logins.take();
            const registrations = this.registrations.take();
            answer(logins, delegate => delegate.onAccountLoginFailed(error));
            answer(registrations, delegate => delegate.onAccountRegisterFailed(error));
        });
        module.passwordRecoverySucceed.connect(message => {
            answer(this.recoveries.take(), delegate => delegate.onPasswordRecoverySucceed(message));
        });
        module.passwordRecoveryFailed.connect(error => {
            answer(this.recoveries.take(), delegate => delegate.onPasswordRecoveryFailed(error));
        });
        module.logoutSucceed.connect(() => {
            answer(this.logouts.take(), delegate => delegate.onAccountLogoutSucceed());
        });
    }

    watchForChanges(delegate) { this.changes.add(delegate); }
    unwatchForChanges(delegate) { this.changes.remove(delegate); }

    doLogin(delegate, username, email, login, password) {
        this.logins.add(delegate);
        this.module.doLogin(username, email, login, password);
    }

    doAppleSignIn(delegate) {
        this.logins.add(delegate);
        this.module.doAppleSignIn();
    }

    doGoogleSignIn(delegate) {
        this.logins.add(delegate);
        this.module.doGoogleSignIn();
    }

    cancelLogin(delegate) { this.logins.cancel(delegate); }

    doRegister(delegate, username, email, password, referralCode) {
        this.registrations.add(delegate);
        this.module.doRegister(username, email, password, referralCode);
    }

    doAppleSignUp(delegate) {
        this.registrations.add(delegate);
        this.module.doAppleSignUp();
    }

    doGoogleSignUp(delegate) {
        this.registrations.add(delegate);
        this.module.doGoogleSignUp();
    }

    cancelRegister(delegate) { this.registrations.cancel(delegate); }

    doRecoveryPassword(delegate, email) {
        this.recoveries.add(delegate);
        this.module.doRecoveryPassword(email);
    }

    cancelRecoveryPassword(delegate) { this.recoveries.cancel(delegate); }

    doLogout(delegate) {
        this.logouts.add(delegate);
        this.module.doLogout();
    }

    cancelLogout(delegate) { this.logouts.cancel(delegate); }

    isRegistered() { return this.module.isRegistered; }
    hasName() { return this.module.hasName; }
    name() { return this.module.name; }
    hasExpirationDate() { return this.module.hasExpirationDate; }
    expirationDate() { return this.module.expirationDate; }
    hasSubscription() { return this.module.hasSubscription; }
    subscriptionName() { return this.module.subscriptionName; }
    hasAccountURL() { return this.module.hasAccountURL; }

    startAccountValidation() { this.module.startAccountValidation(); }
    doRestorePassword() { this.module.doRestorePassword(); }
    doSubscribe() { this.module.doSubscribe(); }
    doManageAccount() { this.module.doManageAccount(); }
}
