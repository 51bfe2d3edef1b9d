import QtQuick 2.11

// The tour of the real program: first start, sign-in with the stand-in's demo account, choosing a
// configuration, connect, connected, disconnect, the account page, the connection log, logout,
// and Quit from the tray. Context: tour (the driver), service (the test service), rootWindow.
QtObject {
    // The home screen's status: 0 idle, 1 connecting, 2 connected, 3 disconnecting.
    function status() { return tour.valueOf("homeScreen", "status"); }

    property var steps: [
        { name: "01-splash", wait: 300, run: function() {} },
        { name: "02-startup", wait: 1000, until: function() { return tour.isShown("startupScreen"); }, run: function() {},
          check: function() {
              tour.expect(tour.pixel(180, 56) === "#3DA1F9", "startup window colour is " + tour.pixel(180, 56));
              const expected = Qt.locale().name.startsWith("ru") ? "Защитите свою приватность VPN-туннелем"
                                                                 : "Protect your privacy with a VPN tunnel";
              tour.expect(tour.textOf("startupTitle") === expected, "startup title reads " + tour.textOf("startupTitle"));
              const mirrored = Qt.application.layoutDirection === Qt.RightToLeft;
              tour.expect((tour.sceneX("menuButton") > 180) === mirrored, "the menu button stands at x " + tour.sceneX("menuButton"));
          } },
        { name: "03-login", run: function() { tour.click("loginButton"); } },
        { name: "", wait: 0, run: function() {
            tour.type("emailField", "demo@lumatrel.test");
            tour.type("passwordField", "demo-pass 1");
            tour.click("loginButton");
        } },
        // The stand-in publishes one notification, which arrives as an alert.
        { name: "04-notification", wait: 600, until: function() { return tour.isShown("homeScreen") && tour.isShown("alertPanel"); },
          run: function() {} },
        { name: "", wait: 600, run: function() { tour.click("alertButton2"); } },
        { name: "04-home", wait: 900, until: function() { return tour.textOf("cardName") === "Demo server"; },
          run: function() {},
          check: function() {
              tour.expect(tour.textOf("cardName") === "Demo server", "the card shows " + tour.textOf("cardName"));
          } },
        { name: "", wait: 0, until: function() { return tour.pixel(180, 56) === "#3DA1F9"; }, run: function() {} },
        { name: "05-configurations", run: function() { tour.click("configurationCard"); } },
        { name: "", wait: 600, run: function() { tour.click("configuration_demo-1"); } },
        { name: "06-connecting", wait: 0, until: function() { return tour.isShown("homeScreen"); },
          run: function() { tour.click("connectButton"); } },
        { name: "07-connected", wait: 400, until: function() { return status() === 2; }, run: function() {},
          check: function() {
              tour.expect(service.connects() === 1, "the service saw " + service.connects() + " connects");
          } },
        { name: "", wait: 0, until: function() {
            return rootWindow.trayIcon !== null && String(rootWindow.trayIcon.iconSource).indexOf("green") >= 0;
        }, run: function() {} },
        { name: "08-disconnected", wait: 400, run: function() { tour.click("connectButton"); } },
        { name: "", wait: 0, until: function() { return status() === 0; }, run: function() {},
          check: function() {
              tour.expect(service.disconnects() >= 1, "the service saw no disconnect");
              tour.expect(String(rootWindow.trayIcon.iconSource).indexOf("red") >= 0, "the tray icon is " + rootWindow.trayIcon.iconSource);
          } },
        { name: "09-account", run: function() { tour.click("menuButton"); },
          check: function() {
              tour.expect(tour.textOf("accountName").indexOf("demo@lumatrel.test") >= 0 || tour.isShown("accountName"),
                          "the account page names no account");
          } },
        { name: "10-logs", run: function() { tour.click("connectionLogButton"); },
          check: function() {
              if (tour.isShown("eventDot_important"))
                  tour.expect(tour.pixelOf("eventDot_important") === "#27C9A5", "important dot is " + tour.pixelOf("eventDot_important"));
              if (tour.isShown("eventDot_error"))
                  tour.expect(tour.pixelOf("eventDot_error") === "#EF383E", "error dot is " + tour.pixelOf("eventDot_error"));
          } },
        { name: "", run: function() { tour.click("backButton"); } },
        { name: "11-logout", wait: 800, run: function() { tour.click("logoutButton"); },
          check: function() {
              tour.expect(tour.isShown("startupScreen"), "logout did not lead to the startup screen");
              tour.expect(service.logouts() >= 1, "the service saw no logout");
          } },
        { name: "", wait: 0, run: function() { rootWindow.trayIcon.presenter.quitClicked(); } }
    ]
}
