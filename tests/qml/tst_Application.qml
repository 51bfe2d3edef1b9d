import QtQuick 2.11
import QtTest 1.2
import "../../qml/Application/Presenter.mjs" as App
import "FakeWrappers.mjs" as Fakes

TestCase {
    name: "ApplicationPresenter"

    // The root presenter over fake wrappers with a view that records what it is told.
    function start() {
        const log = [];
        const modules = Fakes.fakeModules(log);
        const presenter = new App.ApplicationPresenter(modules);
        const view = {
            shown: [], hidden: 0, screens: [],
            updateState() {},
            showScreen(name, from) { this.screens.push(name + ":" + from); return this.screens.length > 1 ? "Previous" : null; },
            showAlert(title, message, buttons) { this.shown.push(title); },
            hideAlert() { this.hidden += 1; },
            currentPresenter() { return null; }
        };
        presenter.activate(view, null);
        return { log: log, presenter: presenter, view: view };
    }

    function test_activation_shows_splash_and_watches() {
        const t = start();
        compare(t.view.screens, ["Splash:null"]);
        compare(t.log, ["notifications.watchForNotifications(<delegate>)", "alerts.watchForAlerts(<delegate>)"]);
    }

    function test_two_alerts_follow_each_other_without_fading() {
        const t = start();
        const answers = [];
        t.presenter.showAlert("First", "1", ["A", "B"], [() => answers.push("a"), () => answers.push("b")], false, null);
        t.presenter.showAlert("Second", "2", ["OK"], ["close"], false, null);
        compare(t.view.shown, ["First"], "the second waits");
        t.presenter.hideAlert(App.ActionSecond);
        compare(answers, ["b"]);
        compare(t.view.shown, ["First", "Second"]);
        compare(t.view.hidden, 0, "the overlay stays between the two");
        t.presenter.hideAlert(App.ActionFirst);
        compare(t.view.hidden, 1);
        compare(t.presenter.alerts.length, 0);
    }

    function test_background_click_data() {
        return [
            { tag: "modal", modal: true, remaining: 1, closed: 0 },
            { tag: "non-modal", modal: false, remaining: 0, closed: 1 }
        ];
    }

    function test_background_click(data) {
        const t = start();
        let closed = 0;
        t.presenter.showAlert("T", "M", ["UPGRADE"], [() => {}], data.modal, () => closed++);
        t.presenter.hideAlert(App.ActionClose);
        compare(t.presenter.alerts.length, data.remaining);
        compare(closed, data.closed);
    }

    function test_actions_open_addresses_but_not_close() {
        const t = start();
        t.presenter.showAlert("T", "M", ["Open", "Close", "Empty"], ["https://x.example/buy", "close", ""], false, null);
        t.presenter.hideAlert(App.ActionFirst);
        t.presenter.showAlert("T", "M", ["Open", "Close"], ["https://x.example/buy", "close"], false, null);
        t.presenter.hideAlert(App.ActionSecond);
        t.presenter.showAlert("T", "M", ["Open", "Close", "Empty"], ["https://x.example/buy", "close", ""], false, null);
        t.presenter.hideAlert(App.ActionThird);
        compare(t.log.filter(line => line.startsWith("features.")), ["features.doOpenBrowser(https://x.example/buy)"]);
    }

    function test_notifications_become_alerts_that_hide_them() {
        const t = start();
        t.presenter.onNotificationAvailable("n1", "News", "Text", ["Open", "Later"], ["https://x.example/news", "close"]);
        t.presenter.onNotificationAvailable("n1", "News", "Text", ["Open", "Later"], ["https://x.example/news", "close"]);
        compare(t.presenter.alerts.length, 1, "a notification already queued is not queued again");
        t.presenter.hideAlert(App.ActionFirst);
        compare(t.log.slice(-2), ["features.doOpenBrowser(https://x.example/news)", "notifications.doHideNotification(n1)"]);
        t.presenter.onNotificationAvailable("n2", "News", "Text", ["Later"], ["close"]);
        t.presenter.hideAlert(App.ActionClose);
        compare(t.log.slice(-1), ["notifications.doHideNotification(n2)"]);
    }

    function test_identical_upgrade_alerts_are_not_stacked() {
        const t = start();
        t.presenter.onShowAlert("New version", "manual", ["UPGRADE", "CLOSE"], [() => {}, "close"], false, null);
        t.presenter.onShowAlert("New version", "manual", ["UPGRADE", "CLOSE"], [() => {}, "close"], false, null);
        t.presenter.onShowAlert("New version", "force", ["UPGRADE"], [() => {}], true, null);
        compare(t.presenter.alerts.length, 2);
    }

    function test_account_screen_remembers_where_it_came_from() {
        const t = start();
        t.presenter.accountClicked();
        compare(t.presenter.prevScreen, "Previous");
        t.presenter.hideAccountScreen();
        compare(t.view.screens.slice(-2), ["Account:left", "Previous:right"]);
        compare(t.presenter.prevScreen, null);
        t.presenter.hideAccountScreen();
        compare(t.view.screens.slice(-1), ["Home:left"]);
    }
}
