// Immutable screen state: every update yields a new object, so a view can compare old and new
// values key by key and render only what changed.
export class State {
    constructor(name, init = {}) {
        this._version = 0;
        this._name = name;
        for (const key of Object.keys(init))
            this[key] = init[key];
    }

    equals(other) {
        if (!other)
            return false;
        const keys = new Set(Object.keys(this).concat(Object.keys(other)));
        for (const key of keys) {
            if (key.startsWith("_"))
                continue;
            if (this[key] !== other[key])
                return false;
        }
        return true;
    }

    update(modifications) {
        const next = new State(this._name, {});
        for (const key of Object.keys(this))
            next[key] = this[key];
        for (const key of Object.keys(modifications || {}))
            next[key] = modifications[key];
        next._version = this._version + 1;
        return next.equals(this) ? this : next;
    }

    dump() {
        console.log(JSON.stringify(this, null, "\t"));
    }
}
