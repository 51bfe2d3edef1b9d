import QtQuick 2.11
import QtTest 1.2
import "../../qml/Splash/Presenter.mjs" as Splash
import "../../qml/Startup/Presenter.mjs" as Startup
import "../../qml/Login/Presenter.mjs" as Login
import "../../qml/Register/Presenter.mjs" as Register
import "../../qml/Recover/Presenter.mjs" as Recover
import "../../qml/Home/Presenter.mjs" as Home
import "../../qml/Configurations/Presenter.mjs" as Configurations
import "../../qml/Account/Presenter.mjs" as Account
import "../../qml/Logs/Presenter.mjs" as Logs
import "../../qml/About/Presenter.mjs" as About
import "../../qml/VPNRating/Presenter.mjs" as VPNRating
import "../../qml/Titlebar/Presenter.mjs" as Titlebar
import "../../qml/Tray/Presenter.mjs" as Tray
import "../../qml/API/Account.mjs" as AccountApi
import "FakeWrappers.mjs" as Fakes

TestCase {
    name: "Presenters"

    property var fakes: null
    Component { id: fakesComponent; FakeModules {} }

    // Activates a presenter under a recording parent over fake wrappers; returns the pieces.
    function start(presenter, values, viewExtra) {
        const log = [];
        const modules = Fakes.fakeModules(log, values || {});
        const parent = Fakes.fakeParent(log, modules);
        const view = Fakes.fakeView(viewExtra || {});
        presenter.activate(view, parent);
        return { log: log, modules: modules, parent: parent, view: view, presenter: presenter };
    }

    function test_splash_registers_then_refreshes_then_goes_to_startup() {
        const t = start(new Splash.SplashPresenter(), { provider: { isRegistered: false, isEnabled: true }, account: { isRegistered: false } });
        compare(t.presenter.state.startSplashTimer, true);
        t.log.length = 0;
        t.presenter.splashTimerFinished();
        compare(t.presenter.state.startSplashTimer, false);
        compare(t.presenter.state.loading, true);
        compare(t.log, ["provider.isRegistered()", "provider.doRegister(<delegate>)"]);

        t.log.length = 0;
        t.presenter.onProviderRegistrationSucceed();
        compare(t.log, ["provider.isEnabled()", "account.isRegistered()", "configurations.doRefreshConfigurations(<delegate>)"]);
        t.log.length = 0;
        t.presenter.onRefreshingConfigurationsFailed("ignored");
        compare(t.log, ["parent.showStartupScreen()"], "a failed refresh is not shown");
        compare(t.presenter.state.loading, false);

        t.log.length = 0;
        t.presenter.deactivate();
        compare(t.log, ["provider.cancelRegister(<delegate>)", "configurations.cancelRefreshingConfigurations(<delegate>)"]);
    }

    function test_splash_failures_data() {
        return [
            { tag: "registration failed", call: p => p.onProviderRegistrationFailed("offline"), error: "parent.showError(offline)", repeat: true },
            { tag: "provider disabled", call: p => p.onProviderRegistrationSucceed(),
              error: "parent.showError(Not authorized to connect to VPN service)", repeat: false }
        ];
    }

    function test_splash_failures(data) {
        const t = start(new Splash.SplashPresenter(), { provider: { isRegistered: false, isEnabled: false } });
        t.presenter.splashTimerFinished();
        t.log.length = 0;
        data.call(t.presenter);
        verify(t.log.indexOf(data.error) >= 0, t.log.join(" "));
        compare(t.presenter.state.startRepeatTimer, data.repeat);
        verify(t.log.every(line => !line.startsWith("parent.show") || line.startsWith("parent.showError")), "the splash screen stays");
    }

    function test_splash_with_an_account_goes_home() {
        const t = start(new Splash.SplashPresenter(), { provider: { isRegistered: true }, account: { isRegistered: true } });
        t.presenter.repeatTimerFinished();
        verify(t.log.indexOf("parent.showHomeScreen()") >= 0);
        verify(t.log.every(line => line.indexOf("doRegister") < 0 && line.indexOf("doRefresh") < 0), "no request");
    }

    function test_startup_follows_the_features_data() {
        return [
            { tag: "online", features: { isFreeAccount: false, isOnlineAccount: true }, login: true, register: true },
            { tag: "free", features: { isFreeAccount: true, isOnlineAccount: false }, login: false, register: false }
        ];
    }

    function test_startup_follows_the_features(data) {
        const t = start(new Startup.StartupPresenter(), { features: Object.assign({ showWelcomeTitle: true, showWelcomeSubtitle: false }, data.features) });
        compare(t.presenter.state.showLoginButton, data.login);
        compare(t.presenter.state.showRegisterButton, data.register);
        compare(t.presenter.state.showTitle, true);
        t.presenter.registerClicked();
        verify(t.log.indexOf("parent.showRegisterScreen()") >= 0);
    }

    function test_sign_in_with_empty_credentials_shows_the_module_error() {
        fakes = createTemporaryObject(fakesComponent, this);
        const log = [];
        const modules = Fakes.fakeModules(log, { features: { isEmailAccount: true, isOnlineAccount: true } });
        modules.account = new AccountApi.Account(fakes.account, Fakes.localization);
        const parent = Fakes.fakeParent(log, modules);
        const presenter = new Login.LoginPresenter();
        presenter.activate(Fakes.fakeView({ usernameText: "", emailText: "", loginText: "", passwordText: "" }), parent);
        compare(presenter.state.showEmailField, true);
        compare(presenter.state.showPasswordField, true);
        presenter.loginClicked();
        compare(presenter.state.loading, true);
        compare(fakes.calls, ["Account.doLogin(,,,)"], "the fields go to the module as they are");
        fakes.account.loginOrRegistrationFailed("Please provide credentials");
        compare(presenter.state.loading, false);
        verify(log.indexOf("parent.showError(Please provide credentials)") >= 0);
    }

    function test_back_during_a_pending_sign_in_goes_nowhere_later() {
        fakes = createTemporaryObject(fakesComponent, this);
        const log = [];
        const modules = Fakes.fakeModules(log);
        modules.account = new AccountApi.Account(fakes.account, Fakes.localization);
        const parent = Fakes.fakeParent(log, modules);
        const presenter = new Login.LoginPresenter();
        presenter.activate(Fakes.fakeView({ usernameText: "", emailText: "a@b.c", loginText: "", passwordText: "pw" }), parent);
        presenter.loginClicked();
        presenter.backClicked();
        presenter.deactivate();
        fakes.account.loginOrRegistrationSucceed();
        compare(log.filter(line => line.startsWith("parent.")), ["parent.returnToStartupScreen()"]);
    }

    function test_forgot_password_data() {
        return [
            { tag: "in the program", available: true, expected: "parent.showRecoverScreen()" },
            { tag: "on the web site", available: false, expected: "account.doRestorePassword()" }
        ];
    }

    function test_forgot_password(data) {
        const t = start(new Login.LoginPresenter(), { features: { isPasswordRecoveryAvailable: data.available } });
        t.log.length = 0;
        t.presenter.restorePasswordClicked();
        verify(t.log.indexOf(data.expected) >= 0, t.log.join(" "));
    }

    function test_register_shows_email_for_user_name_accounts_and_sends_fields() {
        const t = start(new Register.RegisterPresenter(), { features: { isEmailAccount: false, isUsernameAccount: true, isReferralCodeEnabled: true } },
                        { usernameText: "ada", emailText: "a@b.c", passwordText: "pw", referralCodeText: "" });
        compare(t.presenter.state.showEmailField, true);
        compare(t.presenter.state.showUsernameField, true);
        t.presenter.registerClicked();
        verify(t.log.indexOf("account.doRegister(<delegate>,ada,a@b.c,pw,)") >= 0, t.log.join(" "));
        t.presenter.onAccountRegisterSucceed();
        compare(t.presenter.state.loading, true, "loading stays while the screen slides away");
        t.presenter.deactivate();
        verify(t.log.indexOf("account.cancelRegister(<delegate>)") >= 0);
    }

    function test_recovery_data() {
        return [
            { tag: "with a message", message: "Check your mail", alerts: 1 },
            { tag: "without a message", message: "", alerts: 0 }
        ];
    }

    function test_recovery(data) {
        const t = start(new Recover.RecoverPresenter(), {}, { emailText: "a@b.c" });
        t.presenter.recoverClicked();
        verify(t.log.indexOf("account.doRecoveryPassword(<delegate>,a@b.c)") >= 0);
        t.presenter.onPasswordRecoverySucceed(data.message);
        compare(t.parent.alerts.length, data.alerts);
        if (data.alerts) {
            compare(t.parent.alerts[0][0], "Password recovery");
            compare(t.parent.alerts[0][2], ["CLOSE"]);
            compare(t.parent.alerts[0][3], ["close"]);
        }
        verify(t.log.indexOf("parent.returnToLoginScreen()") >= 0);
    }

    function test_home_status_texts_data() {
        return [
            { tag: "connecting", call: p => p.onVPNConnecting("Germany"), status: Home.StatusConnecting, text: "Connecting to Germany" },
            { tag: "connected", call: p => p.onVPNConnected("Germany"), status: Home.StatusConnected, text: "Connected to Germany" },
            { tag: "disconnecting", call: p => p.onVPNDisconnecting("Germany"), status: Home.StatusDisconnecting, text: "Disconnecting from Germany" },
            { tag: "disconnected", call: p => { p.onVPNConnected("Germany"); p.onVPNDisconnected(); }, status: Home.StatusIdle, text: "Not running" },
            { tag: "available", call: p => p.onVPNAvailable(true), status: Home.StatusIdle, text: "Not running" },
            { tag: "pattern in a name", call: p => p.onVPNConnected("A $& B $1"), status: Home.StatusConnected, text: "Connected to A $& B $1" }
        ];
    }

    function test_home_status_texts(data) {
        const t = start(new Home.HomePresenter(), { vpn: { isConnected: false, isConnectedTimeEnabled: false, isConnectedAddressEnabled: false } });
        data.call(t.presenter);
        compare(t.presenter.state.status, data.status);
        compare(t.presenter.state.statusMessage, data.text);
        compare(t.presenter.state.showConnectedTime, false);
    }

    function test_home_keeps_a_live_tunnel_when_told_unavailable() {
        const t = start(new Home.HomePresenter(), { vpn: { isConnected: true } });
        t.presenter.onVPNConnected("Germany");
        t.presenter.onVPNAvailable(false);
        compare(t.presenter.state.status, Home.StatusConnected);
        compare(t.presenter.state.statusMessage, "Connected to Germany");
    }

    function test_home_button_data() {
        return [
            { tag: "idle", connected: false, expected: "vpn.doConnect()" },
            { tag: "connecting or connected", connected: true, expected: "vpn.doDisconnect()" }
        ];
    }

    function test_home_button(data) {
        const t = start(new Home.HomePresenter(), { vpn: { isConnected: data.connected } });
        t.log.length = 0;
        t.presenter.actionClicked();
        compare(t.log, ["vpn.isConnected()", data.expected]);
    }

    function test_home_watches_and_unwatches_everything() {
        const t = start(new Home.HomePresenter(), { platformLinks: { showPlatformLinks: true, platformLinks: [{ click_url: "https://x.example" }] } });
        compare(t.log.filter(line => line.indexOf(".watchFor") > 0).length, 8);
        verify(t.log.indexOf("account.startAccountValidation()") >= 0);
        compare(t.presenter.state.showPlatformLinks, true);
        t.log.length = 0;
        t.presenter.deactivate();
        compare(t.log.filter(line => line.indexOf(".unwatchFor") > 0).length, 8);
    }

    function test_home_forced_logout_ends_on_the_splash_screen() {
        const t = start(new Home.HomePresenter());
        t.presenter.onForceLogout();
        verify(t.log.indexOf("account.doLogout(<delegate>)") >= 0);
        t.presenter.onAccountLogoutSucceed();
        verify(t.log.indexOf("parent.showSplashScreen()") >= 0);
        t.presenter.onVPNError("lost");
        t.presenter.onAccountCheckFailed("expired");
        verify(t.log.indexOf("parent.showError(lost)") >= 0 && t.log.indexOf("parent.showError(expired)") >= 0);
        t.presenter.onVPNCustomError("Refused", "No", ["Buy", "Close"], ["https://x.example", "close"]);
        compare(t.parent.alerts[0].slice(0, 6), ["Refused", "No", ["Buy", "Close"], ["https://x.example", "close"], false, null]);
    }

    function test_configurations_select_returns_home() {
        const t = start(new Configurations.ConfigurationsPresenter());
        t.presenter.configurationSelected("de-1");
        compare(t.log.slice(-2), ["configurations.doSelect(de-1)", "parent.returnToHomeScreen(false)"]);
    }

    function test_account_page_before_sign_in() {
        const t = start(new Account.AccountPresenter(), { account: { isRegistered: false, hasAccountURL: true, hasName: true },
                                                          features: { isOnlineAccount: true, isLogsScreenEnabled: true } });
        const state = t.presenter.state;
        compare([state.showName, state.showLogoutButton, state.showConnectionLog, state.showSubscribeButton, state.showManageAccountButton],
                [false, false, false, false, true]);
    }

    function test_kill_switch_alert_only_on_a_later_change() {
        const settings = { isVPNKillSwitchAvailable: true, isVPNKillSwitchEnabled: true };
        const t = start(new Account.AccountPresenter(), { settings: settings, account: { isRegistered: true } });
        compare(t.parent.alerts.length, 0, "the first look never explains");
        t.presenter.onVPNKillSwitchChanged();
        compare(t.parent.alerts.length, 1);
        compare(t.parent.alerts[0][2], ["OK"]);
        settings.isVPNKillSwitchEnabled = false;
        t.presenter.onVPNKillSwitchChanged();
        compare(t.parent.alerts.length, 1, "switching off explains nothing");
        t.presenter.vpnKillSwitchToggled();
        verify(t.log.indexOf("settings.doEnableVPNKillSwitch()") >= 0);
    }

    function test_logs_and_about_navigation() {
        const logs = start(new Logs.LogsPresenter());
        logs.presenter.accountClicked();
        logs.presenter.backClicked();
        compare(logs.log.filter(line => line.startsWith("parent.")), ["parent.returnToHomeScreen(true)", "parent.returnToAccountScreen()"]);
        const about = start(new About.AboutPresenter(), { features: { infoURL: "https://x.example/", isInfoClickable: 1 } });
        compare(about.presenter.state.infoClickable, true);
        about.presenter.infoURLCLicked();
        verify(about.log.indexOf("features.doOpenBrowser(https://x.example/)") >= 0);
    }

    function test_rating_submit_needs_a_thumb() {
        const t = start(new VPNRating.VPNRatingPresenter());
        t.presenter.onCleanup();
        t.presenter.onSubmitClicked();
        verify(t.log.every(line => line.indexOf("doVPNRatingResult") < 0));
        t.presenter.onThumbsDownClicked();
        compare(t.presenter.state.submitEnabled, true);
        t.presenter.onSubmitClicked();
        compare(t.log.slice(-2), ["alerts.doVPNRatingResult(false,)", "parent.hideVPNRatingAlert()"]);
    }

    function test_title_bar_drag_moves_by_the_pointer() {
        const moves = [];
        const t = start(new Titlebar.TitlebarPresenter("linux"), {}, {
            getWindowPosition: () => ({ x: 100, y: 50 }), setWindowPosition: (x, y) => moves.push([x, y]), takeFocus: () => {} });
        compare(t.presenter.state.draggingEnabled, true);
        t.presenter.mouseDown({ screenX: 400, screenY: 300 });
        t.presenter.mouseMove({ screenX: 410, screenY: 295 });
        t.presenter.mouseUp();
        t.presenter.mouseMove({ screenX: 500, screenY: 500 });
        compare(moves, [[110, 45]]);
    }

    function test_tray_notifications_data() {
        return [
            { tag: "attempt that never connected", calls: p => { p.onVPNConnecting("DE"); p.onVPNDisconnected(); }, notes: ["VPN Status|Not running|false"] },
            { tag: "first disconnected", calls: p => p.onVPNDisconnected(), notes: [] },
            { tag: "connected", calls: p => p.onVPNConnected("DE"), notes: ["VPN Status|Connected to DE|false"] },
            { tag: "error", calls: p => p.onVPNError("lost"), notes: ["Error|lost|true"] },
            { tag: "refusal", calls: p => p.onVPNCustomError("Refused", "Upgrade", [], []), notes: ["Refused|Upgrade|true"] },
            { tag: "upgrade", calls: p => p.onShowTrayNotification("New version", "manual", false), notes: ["New version|manual|false"] }
        ];
    }

    function test_tray_notifications(data) {
        const notes = [];
        const t = start(new Tray.TrayPresenter(), { account: { isRegistered: true } },
                        { showTrayNotification: (title, text, error) => notes.push([title, text, error].join("|")) });
        data.calls(t.presenter);
        compare(notes, data.notes);
    }

    function test_tray_offers_actions_only_after_an_account_change() {
        const t = start(new Tray.TrayPresenter(), { account: { isRegistered: true } }, { showTrayNotification: () => {} });
        compare(t.presenter.state.vpnAvailable, false);
        t.presenter.onAccountChanged();
        compare(t.presenter.state.vpnAvailable, true);
        t.presenter.onVPNConnected("DE");
        compare([t.presenter.state.showConnectAction, t.presenter.state.showDisconnectAction], [false, true]);
        t.log.length = 0;
        t.presenter.deactivate();
        compare(t.log.filter(line => line.indexOf(".unwatchFor") > 0).length, 5);
    }
}
