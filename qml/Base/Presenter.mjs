import { State } from "./State.mjs";

// Base of every presenter: owns the state, renders it through its view and reaches the modules
// through the wrappers of its parent (the root presenter holds them).
export class Presenter {
    constructor(name, init = {}) {
        this.view = null;
        this.name = name;
        this.state = new State(name, init);
        this.parent = null;
        this.modules = null;
    }

    activate(view, parent = null) {
        console.log(this.name + "::Activate");
        this.view = view;
        this.parent = parent;
        if (parent && parent.modules)
            this.modules = parent.modules;
        this.onActivated();
        view.updateState(null, this.state);
        this.onReady();
    }

    deactivate() {
        this.onDeactivated();
        console.log(this.name + "::Deactivate");
        this.view = null;
        this.parent = null;
    }

    updateState(modifications) {
        const oldState = this.state;
        const newState = oldState.update(modifications);
        if (newState.equals(oldState))
            return;
        this.state = newState;
        if (this.view)
            this.view.updateState(oldState, newState);
    }

    onActivated() {}
    onDeactivated() {}
    onReady() {}
}
