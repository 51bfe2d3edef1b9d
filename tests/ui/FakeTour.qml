import QtQuick 2.11

// The tour over fake modules: first start, registration and recovery screens, sign-in, choosing
// a configuration, connect, connected, the account group, an error, an alert, the rating and
// logout. A step waits for its "until" condition, runs, waits, runs its check, and is photographed when it has a name.
QtObject {
    readonly property var configurations: [
        { uid: "de-1", name: "Germany · Frankfurt", country: "de", is_paid: false, tags_count: 2,
          tag_0: { name: "FAST", color: "#8BFFE5" }, tag_1: { name: "P2P", color: "#FFD36B" },
          tag_2: { name: "", color: "" }, tag_3: { name: "", color: "" }, tag_4: { name: "", color: "" } },
        { uid: "nl-1", name: "Netherlands · Amsterdam", country: "nl", is_paid: true, tags_count: 1,
          tag_0: { name: "STREAMING", color: "#FFFFFF" },
          tag_1: { name: "", color: "" }, tag_2: { name: "", color: "" }, tag_3: { name: "", color: "" }, tag_4: { name: "", color: "" } },
        { uid: "us-1", name: "United States · New York", country: "us", is_paid: false, tags_count: 0,
          tag_0: { name: "", color: "" }, tag_1: { name: "", color: "" }, tag_2: { name: "", color: "" }, tag_3: { name: "", color: "" }, tag_4: { name: "", color: "" } },
        { uid: "jp-1", name: "Japan · Tokyo", country: "jp", is_paid: false, tags_count: 0,
          tag_0: { name: "", color: "" }, tag_1: { name: "", color: "" }, tag_2: { name: "", color: "" }, tag_3: { name: "", color: "" }, tag_4: { name: "", color: "" } },
        { uid: "se-1", name: "Sweden · Stockholm", country: "se", is_paid: false, tags_count: 0,
          tag_0: { name: "", color: "" }, tag_1: { name: "", color: "" }, tag_2: { name: "", color: "" }, tag_3: { name: "", color: "" }, tag_4: { name: "", color: "" } },
        { uid: "xx-1", name: "Somewhere · Elsewhere", country: "zz", is_paid: false, tags_count: 0,
          tag_0: { name: "", color: "" }, tag_1: { name: "", color: "" }, tag_2: { name: "", color: "" }, tag_3: { name: "", color: "" }, tag_4: { name: "", color: "" } }
    ]

    function select(uid) {
        fakes.configurations.selected = configurations.filter(c => c.uid === uid)[0];
    }

    function addEvent(title, error, important) {
        fakes.vpnEvents.vpnEvents.append({ uid: "e" + fakes.vpnEvents.vpnEvents.count, time: "10:0" + fakes.vpnEvents.vpnEvents.count,
                                           title: title, is_error: error, is_important: important });
    }

    property var steps: [
        { name: "01-splash", wait: 500, run: function() { fakes.account.isRegistered = false; }, check: function() {
            tour.expect(!tour.exists("alertOverlay"), "the alert overlay was made before any alert");
        } },
        { name: "02-startup", wait: 900, until: function() {
            return fakes.calls.indexOf("Configurations.doRefreshConfigurations()") >= 0;
        }, run: function() {
            // The splash screen asked for a configuration refresh after 1000 ms.
            fakes.configurations.onRefreshingConfigurationsSucceed();
        }, check: function() {
            const expected = Qt.locale().name.startsWith("ru") ? "Защитите свою приватность VPN-туннелем"
                                                               : "Protect your privacy with a VPN tunnel";
            tour.expect(tour.textOf("startupTitle") === expected, "startup title reads " + tour.textOf("startupTitle"));
            const mirrored = Qt.application.layoutDirection === Qt.RightToLeft;
            tour.expect((tour.sceneX("menuButton") > 180) === mirrored, "the menu button stands at x " + tour.sceneX("menuButton"));
        } },
        { name: "03-register", run: function() { tour.click("registerButton"); } },
        { name: "", run: function() { tour.click("backButton"); } },
        { name: "04-login", run: function() { tour.click("loginButton"); } },
        { name: "05-recover", run: function() { tour.click("forgotPasswordButton"); } },
        { name: "", run: function() { tour.click("backButton"); } },
        { name: "06-login-error", wait: 900, run: function() {
            tour.click("loginButton");
            fakes.account.loginOrRegistrationFailed("Please provide credentials");
        } },
        { name: "07-home", wait: 1000, run: function() {
            tour.type("emailField", "ada@example.org");
            tour.type("passwordField", "secret");
            tour.click("loginButton");
            fakes.account.isRegistered = true;
            fakes.account.hasName = true;
            fakes.account.name = "ada@example.org";
            fakes.account.hasSubscription = true;
            fakes.account.subscriptionName = "Premium, yearly";
            fakes.account.hasExpirationDate = true;
            fakes.account.expirationDate = "2027-12-14 10:00:00";
            fakes.account.hasAccountURL = true;
            fakes.vpnStatistics.isTimeLimitEnabled = true;
            fakes.vpnStatistics.timeLimit = "40 minutes / 10 hours";
            fakes.vpnStatistics.isDataLimitEnabled = true;
            fakes.vpnStatistics.dataLimit = "1.50 GB / 10.00 GB";
            fakes.configurations.configurations = configurations;
            select("de-1");
            fakes.vpn.isVPNAvailable = true;
            fakes.account.loginOrRegistrationSucceed();
        } },
        // The window takes the home screen's colour (after its 300 ms change).
        { name: "", wait: 0, until: function() { return tour.pixel(180, 56) === "#3DA1F9"; }, run: function() {} },
        { name: "08-configurations", run: function() { tour.click("configurationCard"); } },
        { name: "", run: function() { tour.click("configuration_nl-1"); select("nl-1"); } },
        { name: "09-connecting", wait: 500, run: function() {
            tour.click("connectButton");
            fakes.vpn.isVPNConnected = true;
            fakes.vpn.vpnNotification(true, "Connecting to Netherlands · Amsterdam");
            fakes.vpn.vpnConnecting("Netherlands · Amsterdam");
            addEvent("Connecting to Netherlands · Amsterdam", false, false);
        } },
        { name: "10-connected", wait: 500, run: function() {
            fakes.vpn.vpnConnected("Netherlands · Amsterdam");
            addEvent("Connected to Netherlands · Amsterdam", false, true);
        }, check: function() {
            tour.expect(fakes.calls.indexOf("VPN.connectToVPN()") >= 0, "connect was not asked for");
        } },
        { name: "11-account", run: function() { tour.click("menuButton"); } },
        { name: "12-logs", run: function() {
            addEvent("Cannot connect to the local service", true, false);
            addEvent("Traffic: 1.2 MB received", false, false);
            tour.click("connectionLogButton");
        }, check: function() {
            tour.expect(tour.pixelOf("eventDot_error") === "#EF383E", "error dot colour is " + tour.pixelOf("eventDot_error"));
            tour.expect(tour.pixelOf("eventDot_important") === "#27C9A5", "important dot colour is " + tour.pixelOf("eventDot_important"));
        } },
        { name: "", run: function() { tour.click("backButton"); } },
        { name: "13-about", run: function() { tour.click("aboutButton"); } },
        { name: "", run: function() { tour.click("menuButton"); } },
        { name: "14-error", wait: 600, run: function() { fakes.vpn.vpnError("The connection to the server was lost"); } },
        { name: "15-alert", run: function() {
            fakes.alerts.manualUpdateAvailable("https://lumatrel.example/download");
        }, check: function() {
            tour.expect(tour.isShown("alertOverlay") && tour.isShown("alertPanel"), "the alert is not shown");
        } },
        { name: "", run: function() { tour.click("alertButton2"); } },
        { name: "16-rating", run: function() { fakes.alerts.showVPNRatingAlert(); tour.click("likeButton"); } },
        { name: "", run: function() { tour.click("ratingCloseButton"); } },
        { name: "17-disconnected", wait: 500, run: function() {
            tour.click("connectButton");
            fakes.vpn.vpnDisconnecting("Netherlands · Amsterdam");
            fakes.vpn.isVPNConnected = false;
            fakes.vpn.vpnDisconnected();
        }, check: function() {
            tour.expect(fakes.calls.indexOf("VPN.disconnectFromVPN()") >= 0, "disconnect was not asked for");
        } },
        { name: "", run: function() { tour.click("menuButton"); } },
        { name: "18-logout", wait: 1000, run: function() {
            tour.click("logoutButton");
            fakes.account.isRegistered = false;
            fakes.account.logoutSucceed();
        } }
    ]
}
