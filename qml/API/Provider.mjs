import { PendingList, answer } from "../Base/Delegates.mjs";

export class ProviderRegisterDelegate {
    onProviderRegistrationSucceed() {}
    onProviderRegistrationFailed(error) {}
}

// Registration of this installation with the backend.
export class Provider {
    constructor(module, localization) {
        this.module = module;
        this.localization = localization;
        this.registering = new PendingList();
        module.registrationSucceed.connect(() => {
            answer(this.registering.take(), delegate => delegate.onProviderRegistrationSucceed());
        });
        module.registrationFailed.connect(error => {
            answer(this.registering.take(), delegate => delegate.onProviderRegistrationFailed(error));
        });
    }

    doRegister(delegate) {
        this.registering.add(delegate);
        this.module.doRegister();
    }

    cancelRegister(delegate) { this.registering.cancel(delegate); }

    isRegistered() { return this.module.isRegistered; }
    isEnabled() { return this.module.isEnabled; }
}
