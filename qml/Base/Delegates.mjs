// The two dispatch shapes every wrapper uses: lists of watching delegates, and one-shot request
// lists that are emptied before the delegates they held are answered.
export class WatchList {
    constructor(copyOnDispatch) {
        this.copyOnDispatch = copyOnDispatch;
        this.delegates = [];
    }

    add(delegate) {
        this.delegates.push(delegate);
    }

    remove(delegate) {
        for (let index = this.delegates.length - 1; index >= 0; --index) {
            if (this.delegates[index] === delegate)
                this.delegates.splice(index, 1);
        }
    }

    // A copy taken before the first call lets a delegate watch or unwatch during the dispatch
    // without changing who is called; a live dispatch also reaches delegates added meanwhile.
    dispatch(call) {
        const delegates = this.copyOnDispatch ? this.delegates.slice() : this.delegates;
        for (let index = 0; index < delegates.length; ++index)
            call(delegates[index]);
    }
}

export class PendingList {
    constructor() {
        this.delegates = [];
    }

    add(delegate) {
        this.delegates.push(delegate);
    }

    cancel(delegate) {
        this.delegates = this.delegates.filter(entry => entry !== delegate);
    }

    take() {
        const taken = this.delegates;
        this.delegates = [];
        return taken;
    }
}

export function answer(delegates, call) {
    for (const delegate of delegates)
        call(delegate);
}

// "%1" replaced through a function, so "$&" and the like in an outside name stay literal.
export function fill(text, value) {
    return String(text).replace("%1", () => String(value));
}
