import { Features } from "../../qml/API/Features.mjs";
import { Provider } from "../../qml/API/Provider.mjs";
import { Account } from "../../qml/API/Account.mjs";
import { VPN } from "../../qml/API/VPN.mjs";
import { Configurations } from "../../qml/API/Configurations.mjs";
import { VPNStatistics } from "../../qml/API/VPNStatistics.mjs";
import { Settings } from "../../qml/API/Settings.mjs";
import { VPNEvents } from "../../qml/API/VPNEvents.mjs";
import { Banner } from "../../qml/API/Banner.mjs";
import { Notifications } from "../../qml/API/Notifications.mjs";
import { Alerts } from "../../qml/API/Alerts.mjs";
import { PlatformLinks } from "../../qml/API/PlatformLinks.mjs";

const wrapperClasses = { features: Features, provider: Provider, account: Account, vpn: VPN, configurations: Configurations,
                         vpnStatistics: VPNStatistics, settings: Settings, vpnEvents: VPNEvents, banner: Banner,
                         notifications: Notifications, alerts: Alerts, platformLinks: PlatformLinks };

// Fake wrappers for presenter tests: every call is logged as "wrapper.method(arguments)", getters
// answer from values, and each delegate a watch or one-shot function receives is kept, so a test
// can answer it directly.
export function fakeWrapper(log, name, values = {}) {
    const wrapper = { delegates: {}, values: values };
    // Exactly the real wrapper's methods, so a presenter calling anything else fails.
    for (const method of Object.getOwnPropertyNames(wrapperClasses[name].prototype)) {
        if (method === "constructor")
            continue;
        wrapper[method] = (...args) => {
            const shown = args.map(arg => (arg && typeof arg === "object") ? "<delegate>" : String(arg));
            log.push(name + "." + method + "(" + shown.join(",") + ")");
            if (args.length && args[0] && typeof args[0] === "object")
                wrapper.delegates[method] = args[0];
            const value = values[method];
            return typeof value === "function" ? value(...args) : value;
        };
    }
    return wrapper;
}

export const localization = {
    review_alert: { title: "Review the Application", message: "review message" },
    upgrade_alert: { title: "New version", automatic_message: "automatic", manual_message: "manual", force_message: "force" },
    vpnkillswitch_alert: { title: "VPN Kill Switch", message: "kill switch message" },
    recovery_password_alert: { title: "Password recovery" },
    status: { title: "VPN Status", idle: "Not running", connecting: "Connecting to %1", connected: "Connected to %1",
              disconnecting: "Disconnecting from %1" },
    error: { title: "Error", provider_disabled: "Not authorized to connect to VPN service" },
    button: { ok: "OK", review: "Review", later: "Later", no: "No", upgrade: "UPGRADE", close: "CLOSE", support: "SUPPORT" }
};

// The modules object of fake wrappers, with values per wrapper.
export function fakeModules(log, values = {}) {
    const modules = { localization: localization };
    for (const key of ["features", "provider", "account", "vpn", "configurations", "vpnStatistics", "settings",
                       "vpnEvents", "banner", "notifications", "alerts", "platformLinks"])
        modules[key] = fakeWrapper(log, key, values[key] || {});
    return modules;
}

// A parent presenter that records navigation, errors and alerts.
export function fakeParent(log, modules) {
    const parent = { modules: modules, alerts: [] };
    return new Proxy(parent, {
        get(target, property) {
            if (property in target)
                return target[property];
            return (...args) => {
                if (property === "showAlert")
                    target.alerts.push(args);
                log.push("parent." + String(property) + "(" + args.filter(arg => typeof arg !== "object" && typeof arg !== "function").join(",") + ")");
            };
        }
    });
}

// A view that keeps every rendered state.
export function fakeView(extra = {}) {
    const view = Object.assign({ renders: [] }, extra);
    view.updateState = (oldState, newState) => view.renders.push({ oldState: oldState, newState: newState });
    return view;
}
