import QtQuick 2.11
import QtTest 1.2
import "../../qml/Home" as Home
import "../../qml/Home/Presenter.mjs" as HomeModule
import "../../qml/API/VPN.mjs" as VPNApi
import "FakeWrappers.mjs" as Fakes

TestCase {
    name: "HomeView"
    width: 360
    height: 640
    visible: true
    when: windowShown

    Component { id: homeComponent; Home.View {} }
    Component { id: fakesComponent; FakeModules {} }

    function tags(count) {
        const configuration = { uid: "u", name: "Many tags", country: "de", is_paid: false, tags_count: count };
        for (let index = 0; index < 5; ++index)
            configuration["tag_" + index] = index < count ? { name: "T" + index, color: "#FFFFFF" } : { name: "", color: "" };
        return configuration;
    }

    function open(selected) {
        const log = [];
        const modules = Fakes.fakeModules(log, { configurations: {}, vpn: { isConnected: false } });
        const parent = Fakes.fakeParent(log, modules);
        const home = createTemporaryObject(homeComponent, this);
        home.activate(parent);
        home.presenter.onSelectedConfigurationChanged(selected);
        return home;
    }

    function visibleTags(home) {
        let count = 0;
        const row = findChild(home, "configurationCard");
        // The tag labels are the items whose text starts with "T" inside the card.
        function walk(item) {
            for (let index = 0; index < item.children.length; ++index) {
                const child = item.children[index];
                if (child.hasOwnProperty("tagColor") && child.visible)
                    ++count;
                walk(child);
            }
        }
        walk(row);
        return count;
    }

    function test_without_configuration() {
        const home = open(null);
        compare(findChild(home, "cardName").text, "Undefined");
        verify(String(findChild(home, "cardFlag").source).endsWith("/flags/undefined.png"));
        compare(findChild(home, "configurationCard").enabled, false);
        compare(findChild(home, "connectButton").visible, false);
    }

    function test_tags_data() {
        return [ { tag: "none", count: 0, shown: 0 }, { tag: "two", count: 2, shown: 2 }, { tag: "seven", count: 7, shown: 5 } ];
    }

    function test_tags(data) {
        const home = open(tags(data.count));
        tryVerify(() => visibleTags(home) === data.shown, 1000, "shown " + visibleTags(home));
    }

    function test_connecting_locks_the_card_and_checks_the_button() {
        const home = open(tags(0));
        compare(findChild(home, "configurationCard").enabled, true);
        home.presenter.onVPNConnecting("Many tags");
        compare(findChild(home, "configurationCard").enabled, false);
        compare(findChild(home, "connectButton").checked, true);
        compare(findChild(home, "statusText").text, "Connecting to Many tags");
        home.presenter.onVPNDisconnected();
        compare(findChild(home, "connectButton").checked, false);
    }

    function test_outside_texts_stay_plain() {
        const home = open(Object.assign(tags(0), { name: "<b>bold</b><img src=\"http://127.0.0.1:9/x.png\">" }));
        compare(findChild(home, "cardName").textFormat, Text.PlainText);
        compare(findChild(home, "statusText").textFormat, Text.PlainText);
    }

    function test_a_new_screen_over_a_live_connection_data() {
        return [
            { tag: "connecting", announce: vpn => vpn.vpnConnecting("Germany"), status: HomeModule.StatusConnecting, text: "Connecting to Germany" },
            { tag: "connected", announce: vpn => vpn.vpnConnected("Germany"), status: HomeModule.StatusConnected, text: "Connected to Germany" },
            { tag: "disconnecting", announce: vpn => vpn.vpnDisconnecting("Germany"), status: HomeModule.StatusDisconnecting, text: "Disconnecting from Germany" }
        ];
    }

    // The VPN module reports availability when the configuration list changes during a session; a home
    // screen opened after that still shows the connection.
    function test_a_new_screen_over_a_live_connection(data) {
        const fakes = createTemporaryObject(fakesComponent, this);
        const log = [];
        const modules = Fakes.fakeModules(log, { configurations: {} });
        modules.vpn = new VPNApi.VPN(fakes.vpn, Fakes.localization);
        data.announce(fakes.vpn);
        fakes.vpn.isVPNConnected = true;
        fakes.vpn.isVPNAvailable = true;

        const home = createTemporaryObject(homeComponent, this);
        home.activate(Fakes.fakeParent(log, modules));
        home.presenter.onSelectedConfigurationChanged(tags(0));
        compare(home.presenter.state.status, data.status);
        compare(findChild(home, "statusText").text, data.text);
        compare(findChild(home, "connectButton").checked, true);
        compare(findChild(home, "configurationCard").enabled, false);
        home.presenter.actionClicked();
        compare(fakes.calls, ["VPN.disconnectFromVPN()"]);
    }
}
