.pragma library

// Texts of the script modules: the catalogue tool does not read script modules, so they are
// translated here and handed to the presenters through the modules object.
function table() {
    return {
        review_alert: {
            title: qsTranslate("Localization", "Review the Application"),
            message: qsTranslate("Localization", "If you love our application, please take a moment to leave a review on a website")
        },
        upgrade_alert: {
            title: qsTranslate("Localization", "New version"),
            automatic_message: qsTranslate("Localization", "An upgrade is available and the VPN connection will be disconnected.  Do you want to upgrade now?"),
            manual_message: qsTranslate("Localization", "An upgrade is available.  Do you want to open the website to download new version?"),
            force_message: qsTranslate("Localization", "Your application version is outdated.  Please upgrade the application")
        },
        vpnkillswitch_alert: {
            title: qsTranslate("Localization", "VPN Kill Switch"),
            message: qsTranslate("Localization", "The VPN kill switch starts monitoring your VPN connection.  If there is a problem with your VPN connection, the VPN kill switch will stop any network activity until VPN connection will not be established again or you will not disable the feature.")
        },
        recovery_password_alert: {
            title: qsTranslate("Localization", "Password recovery")
        },
        status: {
            title: qsTranslate("Localization", "VPN Status"),
            idle: qsTranslate("Localization", "Not running"),
            connecting: qsTranslate("Localization", "Connecting to %1"),
            connected: qsTranslate("Localization", "Connected to %1"),
            disconnecting: qsTranslate("Localization", "Disconnecting from %1")
        },
        error: {
            title: qsTranslate("Localization", "Error"),
            provider_disabled: qsTranslate("Localization", "Not authorized to connect to VPN service")
        },
        button: {
            ok: qsTranslate("Localization", "OK"),
            review: qsTranslate("Localization", "Review"),
            later: qsTranslate("Localization", "Later"),
            no: qsTranslate("Localization", "No"),
            upgrade: qsTranslate("Localization", "UPGRADE"),
            close: qsTranslate("Localization", "CLOSE"),
            support: qsTranslate("Localization", "SUPPORT")
        }
    };
}
