import QtQuick 2.11
import QtTest 1.2
import "../../qml/Application" as Application
import "../../qml/Splash" as Splash
import "../../qml/Login" as Login
import "../../qml/Startup" as Startup
import "FakeWrappers.mjs" as Fakes

TestCase {
    name: "Views"
    width: 360
    height: 640
    visible: true
    when: windowShown

    Component { id: overlayComponent; Application.AlertOverlay { width: 360; height: 640 } }
    Component { id: mirroredComponent; Item {
        property alias overlay: mirrored
        width: 360; height: 640
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        Application.AlertOverlay { id: mirrored; anchors.fill: parent }
    } }
    Component { id: splashComponent; Splash.View {} }
    Component { id: loginComponent; Login.View { width: 360; height: 640 } }
    Component { id: startupComponent; Startup.View { width: 360; height: 640 } }
    Component { id: bannerComponent; Application.ErrorBanner { width: 360; parentHeight: 640 } }

    function sceneX(item) { return item.mapToItem(null, 0, 0).x; }

    function test_buttons_stand_from_the_right_edge() {
        const overlay = createTemporaryObject(overlayComponent, this);
        overlay.show("T", "M", ["ONE"]);
        const first = findChild(overlay, "alertButton1");
        const panel = findChild(overlay, "alertPanel");
        const panelRight = sceneX(panel) + panel.width;
        tryVerify(() => first.width > 0 && panelRight - (sceneX(first) + first.width) <= 8, 1000);
        verify(panelRight - (sceneX(first) + first.width) <= 8, "a single button stands at the right edge");

        overlay.show("T", "M", ["ONE", "TWO", "THREE", "FOUR"]);
        const second = findChild(overlay, "alertButton2");
        const third = findChild(overlay, "alertButton3");
        tryVerify(() => sceneX(first) < sceneX(second) && sceneX(second) < sceneX(third), 1000, "first, second, third from left to right");
        verify(panelRight - (sceneX(third) + third.width) <= 8, "the last button stands at the right edge");
        compare(third.text, "THREE", "at most three buttons");
    }

    function test_buttons_mirror_right_to_left() {
        const holder = createTemporaryObject(mirroredComponent, this);
        holder.overlay.show("T", "M", ["ONE", "TWO"]);
        const first = findChild(holder.overlay, "alertButton1");
        const second = findChild(holder.overlay, "alertButton2");
        const panel = findChild(holder.overlay, "alertPanel");
        tryVerify(() => first.width > 0);
        tryVerify(() => sceneX(second) < sceneX(first), 1000, "mirrored: the first button stands rightmost");
        verify(sceneX(second) - sceneX(panel) <= 8, "mirrored: the last button stands at the left edge");
    }

    function test_splash_timers_start_at_show_and_are_not_restarted() {
        const log = [];
        const modules = Fakes.fakeModules(log, { provider: { isRegistered: false } });
        const parent = Fakes.fakeParent(log, modules);
        const splash = createTemporaryObject(splashComponent, this);
        const splashTimer = findChild(splash, "splashTimer");
        const repeatTimer = findChild(splash, "repeatTimer");
        compare(splashTimer.interval, 1000);
        compare(repeatTimer.interval, 15000);
        splash.activate(parent);
        verify(splashTimer.running && repeatTimer.running, "both run from the first render");

        const shownAt = Date.now();
        tryVerify(() => log.indexOf("provider.doRegister(<delegate>)") >= 0, 3000, "the provider check runs when the splash timer fires");
        verify(Date.now() - shownAt >= 900, "not before 1000 ms");
        verify(!splashTimer.running);

        let restarts = 0;
        repeatTimer.runningChanged.connect(() => restarts++);
        splash.presenter.onProviderRegistrationFailed("offline");
        compare(splash.presenter.state.startRepeatTimer, true);
        compare(restarts, 0, "a failure within the first 15 s keeps the repeat timer's phase from the show");

        // Once the first repeat fired, a failure starts the repeat timer again.
        repeatTimer.stop();
        splash.presenter.repeatTimerFinished();
        compare(splash.presenter.state.startRepeatTimer, false);
        splash.presenter.onProviderRegistrationFailed("offline");
        verify(repeatTimer.running);
        splash.deactivate();
    }

    function fading(button) {
        const fade = findChild(button, "fadeState");
        return fade.transitions[0].running || fade.transitions[1].running;
    }

    function test_switched_off_buttons_stay_out_of_the_layout_data() {
        return [
            { tag: "sign-in without Google", component: loginComponent,
              features: { isOnlineAccount: true, isAppleAccountAvailable: true, isGoogleAccountAvailable: false },
              shown: { forgotPasswordButton: true, appleButton: true, googleButton: false }, appleFromBottom: 16 },
            { tag: "sign-in without Apple", component: loginComponent,
              features: { isOnlineAccount: true, isAppleAccountAvailable: false, isGoogleAccountAvailable: true },
              shown: { forgotPasswordButton: true, appleButton: false, googleButton: true } },
            { tag: "sign-in without FORGOT PASSWORD", component: loginComponent,
              features: { isOnlineAccount: false, isAppleAccountAvailable: true, isGoogleAccountAvailable: true },
              shown: { forgotPasswordButton: false, appleButton: true, googleButton: true }, appleFromBottom: 74 },
            { tag: "start without LOGIN", component: startupComponent,
              features: { isFreeAccount: true, isOnlineAccount: true },
              shown: { loginButton: false, registerButton: true } },
            { tag: "start without REGISTER", component: startupComponent,
              features: { isFreeAccount: false, isOnlineAccount: false },
              shown: { loginButton: true, registerButton: false } }
        ];
    }

    // A button the build switches off never takes part in the layout, also once its fade has run.
    function test_switched_off_buttons_stay_out_of_the_layout(data) {
        const log = [];
        const modules = Fakes.fakeModules(log, { features: data.features });
        const view = createTemporaryObject(data.component, this);
        view.activate(Fakes.fakeParent(log, modules));
        const names = Object.keys(data.shown);
        const buttons = names.map(name => findChild(view, name));
        tryVerify(() => buttons.every(button => !fading(button)), 2000, "the fades have run");
        for (let index = 0; index < names.length; ++index) {
            compare(buttons[index].visible, data.shown[names[index]], names[index] + " visible");
            compare(buttons[index].opacity, data.shown[names[index]] ? 1 : 0, names[index] + " opacity");
        }
        if (data.appleFromBottom !== undefined) {
            const apple = findChild(view, "appleButton");
            compare(view.height - (apple.y + apple.height), data.appleFromBottom, "the Apple button from the bottom edge");
        }
        view.deactivate();
    }

    // The banner stays fully shown 3000 ms: its hide timer starts once it has slid in, and a second
    // error while it is shown keeps it up 3000 ms from then.
    function test_error_banner_is_timed_from_the_end_of_its_slide() {
        const banner = createTemporaryObject(bannerComponent, this);
        const timer = findChild(banner, "errorHideTimer");
        banner.show("First");
        verify(!timer.running, "no hide timer while sliding in");
        tryVerify(() => timer.running, 2000, "the hide timer starts at the end of the slide");
        compare(banner.opacity, 1);
        compare(banner.y, 640 - banner.height);

        wait(1000);
        const secondAt = Date.now();
        banner.show("Second");
        compare(banner.text, "Second");
        tryVerify(() => banner.state === "hidden", 6000, "hidden in the end");
        verify(Date.now() - secondAt >= 2900, "hidden " + (Date.now() - secondAt) + " ms after the second error");
    }
}
