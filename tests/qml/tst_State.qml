import QtQuick 2.11
import QtTest 1.2
import "../../qml/Base/State.mjs" as StateModule
import "../../qml/Base/Presenter.mjs" as PresenterModule
import "FakeWrappers.mjs" as Fakes

TestCase {
    name: "StateAndPresenter"

    function test_new_state_holds_bookkeeping_and_copies() {
        const init = { a: 1, b: "x" };
        const state = new StateModule.State("Home", init);
        compare(state._version, 0);
        compare(state._name, "Home");
        compare(state.a, 1);
        init.a = 2;
        compare(state.a, 1, "the state keeps its own copy");
    }

    function test_update_data() {
        const list = [1, 2];
        return [
            { tag: "nothing", init: { a: 1 }, change: {}, same: true },
            { tag: "identical value", init: { a: 1 }, change: { a: 1 }, same: true },
            { tag: "bookkeeping only", init: { a: 1 }, change: { _name: "Other" }, same: true },
            { tag: "new value", init: { a: 1 }, change: { a: 2 }, same: false },
            { tag: "new key", init: { a: 1 }, change: { b: 1 }, same: false },
            { tag: "same list object", init: { a: list }, change: { a: list }, same: true },
            { tag: "equal list, new object", init: { a: list }, change: { a: [1, 2] }, same: false }
        ];
    }

    function test_update(data) {
        const state = new StateModule.State("S", data.init);
        const next = state.update(data.change);
        compare(next === state, data.same);
        compare(next._version, data.same ? 0 : 1);
        if (!data.same)
            compare(state.equals(next), false);
    }

    function test_update_never_modifies_in_place() {
        const state = new StateModule.State("S", { a: 1 });
        const next = state.update({ a: 2 });
        compare(state.a, 1);
        compare(next.a, 2);
        compare(next.update({ a: 3 })._version, 2);
    }

    function test_presenter_renders_first_full_then_changes_only() {
        const log = [];
        const presenter = new PresenterModule.Presenter("P", { a: 1 });
        const view = Fakes.fakeView();
        const parent = { modules: { marker: true } };
        presenter.onActivated = () => presenter.updateState({ a: 2 });
        presenter.onReady = () => log.push("ready");
        presenter.activate(view, parent);
        compare(presenter.modules.marker, true);
        // The change made while activating reaches the view first as a partial render.
        compare(view.renders.length, 2);
        compare(view.renders[0].oldState.a, 1);
        compare(view.renders[0].newState.a, 2);
        compare(view.renders[1].oldState, null);
        compare(view.renders[1].newState.a, 2);
        compare(log, ["ready"]);

        presenter.updateState({});
        presenter.updateState({ a: 2 });
        compare(view.renders.length, 2, "an update that changes nothing renders nothing");
        compare(presenter.state._version, 1);

        presenter.deactivate();
        compare(presenter.view, null);
        compare(presenter.parent, null);
        presenter.updateState({ a: 3 });
        compare(view.renders.length, 2, "an inactive presenter renders nothing");
        compare(presenter.state.a, 3);
    }
}
