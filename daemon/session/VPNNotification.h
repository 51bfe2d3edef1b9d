// The service's codes for session events. Only their translated texts ever leave the service.
#pragma once

enum class VPNNotification : int
{
    LogLine = 0, // the message carries a library log line or a traffic summary
    ServiceUnreachable = 1,
    NotAuthorized = 2,
    ConfigurationRefused = 3,
    CredentialsRefused = 4,
    SubscriptionRequired = 5,
    AccountNotValidated = 6,
    TunSetupFailed = 7,
    TunInterfaceDisabled = 8,
    ConnectionFailed = 9,
    ReconnectScheduled = 10,
    KillSwitchInstallFailed = 11,
    KillSwitchInstalled = 12,
    KillSwitchRemoved = 13,
    TunReinstalling = 14,
    ResolverPatchFailed = 15,
    ResolverPatched = 16,
    ResolverRestoreFailed = 17,
    ResolverRestored = 18,
    UnknownStatus = 19,
    VerifyingAccount = 20,
    Connecting = 21,
    Connected = 22,
    Disconnecting = 23,
    Disconnected = 24,
    Reconnecting = 25,
    Resolving = 26,
    Waiting = 27,
    WaitingForProxy = 28,
    RetrievingConfiguration = 29,
    AssigningAddress = 30,
    AddingRoutes = 31,
    Pausing = 32,
    Resuming = 33,
    Relaying = 34,
    UnknownError = 35,
    AuthenticationFailed = 36,
    CertificateVerificationFailed = 37,
    TlsVersionTooLow = 38,
    ServerHalt = 39,
    ConnectionTimeout = 40,
    InactivityTimeout = 41,
    DynamicChallengeFailed = 42,
    ProxyNeedsCredentials = 43,
    ProxyError = 44,
    TunSetupError = 45,
    TunInterfaceCreationFailed = 46,
    TunDisabled = 47,
    ExternalKeyError = 48,
    ExternalKeyAliasInvalid = 49,
    RelayError = 50, // the last code: a code added after it moves the count below
};

// How many codes there are; tables indexed by code are checked against it when they are compiled.
constexpr int vpnNotificationCount = static_cast<int>(VPNNotification::RelayError) + 1;

// What the client hears of a code, whether the chain raised it as an error or as a notification.
// The four status codes reach the client through signals of their own and are messages only here.
enum class VPNNotificationClass
{
    NotSent,
    Message,
    Error,
    CredentialsError, // an error the client answers by asking for the credentials again
};

// No default: a new code must be classified here, or the build warns (-Wswitch). A code added at the
// end also moves vpnNotificationCount, which the text table is checked against.
constexpr VPNNotificationClass classifyVPNNotification(VPNNotification code)
{
    switch (code) {
    case VPNNotification::LogLine:
        return VPNNotificationClass::NotSent;
    case VPNNotification::CredentialsRefused:
        return VPNNotificationClass::CredentialsError;
    case VPNNotification::ServiceUnreachable:
    case VPNNotification::NotAuthorized:
    case VPNNotification::ConfigurationRefused:
    case VPNNotification::SubscriptionRequired:
    case VPNNotification::AccountNotValidated:
    case VPNNotification::TunSetupFailed:
    case VPNNotification::TunInterfaceDisabled:
    case VPNNotification::ConnectionFailed:
    case VPNNotification::UnknownError:
    case VPNNotification::AuthenticationFailed:
    case VPNNotification::CertificateVerificationFailed:
    case VPNNotification::TlsVersionTooLow:
    case VPNNotification::ServerHalt:
    case VPNNotification::ConnectionTimeout:
    case VPNNotification::InactivityTimeout:
    case VPNNotification::DynamicChallengeFailed:
    case VPNNotification::ProxyNeedsCredentials:
    case VPNNotification::ProxyError:
    case VPNNotification::TunSetupError:
    case VPNNotification::TunInterfaceCreationFailed:
    case VPNNotification::TunDisabled:
    case VPNNotification::ExternalKeyError:
    case VPNNotification::ExternalKeyAliasInvalid:
    case VPNNotification::RelayError:
        return VPNNotificationClass::Error;
    case VPNNotification::ReconnectScheduled:
    case VPNNotification::KillSwitchInstallFailed:
    case VPNNotification::KillSwitchInstalled:
    case VPNNotification::KillSwitchRemoved:
    case VPNNotification::TunReinstalling:
    case VPNNotification::ResolverPatchFailed:
    case VPNNotification::ResolverPatched:
    case VPNNotification::ResolverRestoreFailed:
    case VPNNotification::ResolverRestored:
    case VPNNotification::UnknownStatus:
    case VPNNotification::VerifyingAccount:
    case VPNNotification::Connecting:
    case VPNNotification::Connected:
    case VPNNotification::Disconnecting:
    case VPNNotification::Disconnected:
    case VPNNotification::Reconnecting:
    case VPNNotification::Resolving:
    case VPNNotification::Waiting:
    case VPNNotification::WaitingForProxy:
    case VPNNotification::RetrievingConfiguration:
    case VPNNotification::AssigningAddress:
    case VPNNotification::AddingRoutes:
    case VPNNotification::Pausing:
    case VPNNotification::Resuming:
    case VPNNotification::Relaying:
        return VPNNotificationClass::Message;
    }
    return VPNNotificationClass::NotSent; // a number that is no code at all
}
