import QtQuick 2.11

// Stand-ins for the twelve module objects: the same signals, properties and invokables, with
// every invokable call recorded in calls as "Module.function(arguments)".
QtObject {
    id: fakes
    property var calls: []
    function record(text) { calls.push(text); }
    function clear() { calls = []; }

    property QtObject features: QtObject {
        property bool isFreeAccount: false
        property bool isLoginAccount: false
        property bool isEmailAccount: true
        property bool isUsernameAccount: false
        property bool isOnlineAccount: true
        property bool isAppleAccount: false
        property bool isGoogleAccount: false
        property bool isInfoScreenEnabled: true
        property string infoScreenText: "Version 2.21.0\nLumatrel"
        property bool isLogsScreenEnabled: true
        property bool isAppleAccountAvailable: false
        property bool isGoogleAccountAvailable: false
        property bool isInfoClickable: true
        property string infoURL: "https://lumatrel.example/"
        property bool showWelcomeTitle: true
        property bool showWelcomeSubtitle: false
        property bool isReferralCodeEnabled: true
        property bool isPasswordRecoveryAvailable: true
        property string supportURL: "https://lumatrel.example/support"
        property bool showForgotPassword: true
        property bool hasSupportURL: true
        property bool hasTermsOfServiceURL: true
        property bool hasPrivacyPolicyURL: true
        property bool showLinksDuringRegistration: true
        property string htmlLinksDuringRegistration: "By registering, you agree to our <a href=\"https://lumatrel.example/tos\">Terms of Service</a> and <a href=\"https://lumatrel.example/privacy\">Privacy Policy</a>"
        function doOpenBrowser(url) { fakes.record("Features.doOpenBrowser(" + url + ")"); }
        function doOpenSupportPage() { fakes.record("Features.doOpenSupportPage()"); }
        function doOpenTermsOfServicePage() { fakes.record("Features.doOpenTermsOfServicePage()"); }
        function doOpenPrivacyPolicyPage() { fakes.record("Features.doOpenPrivacyPolicyPage()"); }
    }

    property QtObject provider: QtObject {
        property bool isRegistered: true
        property bool isEnabled: true
        signal registrationSucceed()
        signal registrationFailed(string error)
        function doRegister() { fakes.record("Provider.doRegister()"); }
    }

    property QtObject account: QtObject {
        property bool isRegistered: false
        property bool hasName: false
        property string name: ""
        property bool hasExpirationDate: false
        property string expirationDate: ""
        property bool hasSubscription: false
        property string subscriptionName: ""
        property bool hasAccountURL: false
        signal accountChanged()
        signal loginOrRegistrationSucceed()
        signal loginOrRegistrationFailed(string error)
        signal accountCheckFailed(string error)
        signal forceLogout()
        signal logoutSucceed()
        signal passwordRecoverySucceed(string message)
        signal passwordRecoveryFailed(string error)
        function doLogin(username, email, login, password) { fakes.record("Account.doLogin(" + [username, email, login, password].join(",") + ")"); }
        function doRegister(username, email, password, referralCode) { fakes.record("Account.doRegister(" + [username, email, password, referralCode].join(",") + ")"); }
        function doAppleSignIn() { fakes.record("Account.doAppleSignIn()"); }
        function doAppleSignUp() { fakes.record("Account.doAppleSignUp()"); }
        function doGoogleSignIn() { fakes.record("Account.doGoogleSignIn()"); }
        function doGoogleSignUp() { fakes.record("Account.doGoogleSignUp()"); }
        function doLogout() { fakes.record("Account.doLogout()"); }
        function doRestorePassword() { fakes.record("Account.doRestorePassword()"); }
        function doSubscribe() { fakes.record("Account.doSubscribe()"); }
        function doManageAccount() { fakes.record("Account.doManageAccount()"); }
        function doRecoveryPassword(email) { fakes.record("Account.doRecoveryPassword(" + email + ")"); }
        function startAccountValidation() { fakes.record("Account.startAccountValidation()"); }
    }

    property QtObject vpn: QtObject {
        property bool isVPNAvailable: false
        property bool isVPNConnected: false
        property bool isConnectedTimeEnabled: false
        property string connectedTime: ""
        property bool isConnectedAddressEnabled: false
        property string connectedAddress: ""
        signal vpnConnecting(string configuration)
        signal vpnConnected(string configuration)
        signal vpnDisconnecting(string configuration)
        signal vpnDisconnected()
        signal vpnNotification(bool important, string notification)
        signal vpnError(string notification)
        signal vpnCustomError(string title, string message, var titles, var actions)
        signal forceLogout()
        function connectToVPN() { fakes.record("VPN.connectToVPN()"); }
        function disconnectFromVPN() { fakes.record("VPN.disconnectFromVPN()"); }
    }

    property QtObject configurations: QtObject {
        property var configurations: []
        property var selected: null
        signal automaticUpdateAvailable()
        signal manualUpdateAvailable(string url)
        signal forceAutomaticUpgrade()
        signal forceManualUpgrade(string url)
        signal onRefreshingConfigurationsSucceed()
        signal onRefreshingConfigurationsFailed(string error)
        function doSelect(uid) { fakes.record("Configurations.doSelect(" + uid + ")"); }
        function doRefreshConfigurations() { fakes.record("Configurations.doRefreshConfigurations()"); }
    }

    property QtObject vpnStatistics: QtObject {
        property bool isTimeLimitEnabled: false
        property string timeLimit: ""
        property bool isDataLimitEnabled: false
        property string dataLimit: ""
    }

    property QtObject settings: QtObject {
        property bool isVPNKillSwitchAvailable: false
        property bool isVPNKillSwitchEnabled: false
        signal vpnKillSwitchChanged()
        function doEnableVPNKillSwitch() { fakes.record("Settings.doEnableVPNKillSwitch()"); }
        function doDisableVPNKillSwitch() { fakes.record("Settings.doDisableVPNKillSwitch()"); }
    }

    property QtObject vpnEvents: QtObject {
        property QtObject vpnEvents: ListModel {}
    }

    property QtObject banner: QtObject {
        property bool isBannerAvailable: false
        property bool isBannerVisible: false
        property string bannerImage: ""
        signal bannerChanged()
        function bannerClicked() { fakes.record("Banner.bannerClicked()"); }
    }

    property QtObject notifications: QtObject {
        signal notificationAvailable(string uid, string title, string message, var buttons, var actions)
        function doCheckForNotifications() { fakes.record("Notifications.doCheckForNotifications()"); }
        function doHideNotification(uid) { fakes.record("Notifications.doHideNotification(" + uid + ")"); }
    }

    property QtObject alerts: QtObject {
        signal showReviewAlert()
        signal showVPNRatingAlert()
        signal showVPNRatingSentAlert()
        signal automaticUpdateAvailable()
        signal manualUpdateAvailable(string url)
        signal forceAutomaticUpgrade()
        signal forceManualUpgrade(string url)
        function doReviewNow() { fakes.record("Alerts.doReviewNow()"); }
        function doReviewLater() { fakes.record("Alerts.doReviewLater()"); }
        function doReviewNever() { fakes.record("Alerts.doReviewNever()"); }
        function doVPNRatingResult(isGood, message) { fakes.record("Alerts.doVPNRatingResult(" + isGood + "," + message + ")"); }
        function doAutomaticUpgrade() { fakes.record("Alerts.doAutomaticUpgrade()"); }
        function doManualUpgrade(url) { fakes.record("Alerts.doManualUpgrade(" + url + ")"); }
        function doQuitApplication() { fakes.record("Alerts.doQuitApplication()"); }
    }

    property QtObject platformLinks: QtObject {
        property bool showPlatformLinks: false
        property var platformLinks: []
    }
}
