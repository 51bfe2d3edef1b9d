/*
 * Implements the first handler of the session chain. Each report of the engine comes in through a
 * handle method and its code is looked up in a table of translatable texts. Most reports are then
 * logged and raised as a Qt signal carrying the uid that the connect command stored. Lines the
 * client is told always reach the log, each after a count of the session lines left out before it.
 * The session's own lines pass a rate bound, and when one is refused a report of the count is
 * postponed by a second. Repeated messages and server addresses are held back by a gate before
 * their signal is raised.
 */
#include "QtDaemonHandler.h"

#include "LoggerManager.h"
#include "ServiceProtocol.h"

#include <QCoreApplication>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

// Source texts by code, translated in the context "QtDaemonHandler" of the "vpnlibrary" catalogue.
char const* const notificationTexts[] = {
    "", // 0: a log line carries no text of its own
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Cannot connect to the local service"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Not authorized to connect to VPN service"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Cannot validate the configuration"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Cannot validate the credentials"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Configuration requires subscription"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Cannot validate the account"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Error setting up tun/tap interface"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Tun/tap interface is disabled"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Cannot connect to VPN"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Reconnecting to %1"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Cannot install VPN Kill Switch"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "VPN Kill Switch installed"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "VPN Kill Switch removed"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Cannot setting up tun/tap interface, reinstalling it"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Cannot patch resolv.conf"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "resolv.conf patched"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Cannot restore resolv.conf"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "resolv.conf restored"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Unknown VPN status"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Verifying account"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Connecting to %1"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Connected to %1"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Disconnecting from %1"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Disconnected from %1"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Reconnecting to %1"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Resolving host"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Waiting"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Waiting for the proxy"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Retrieving configuration"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Assigning IP address"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Adding routes"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Pausing"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Resuming"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Relaying"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Unknown VPN error"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "General authentication failure"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Peer certificate verification failure"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Peer cannot handshake at our minimum required TLS version"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "HALT message from server received"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Connection failed to establish within given time"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Disconnected due to inactive timer"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Error processing dynamic challenge"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "HTTP proxy needs credentials"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "HTTP proxy error"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Error setting up tun/tap interface"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Error creating tun/tap interface"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Tun/tap interface is disabled"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Error accessing to PKI certificate or key"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "Error accessing to PKI certificate or key"),
    QT_TRANSLATE_NOOP("QtDaemonHandler", "RELAY error"),
};

// The catalogue carries this text too, though the service announces a scheduled reconnect with
// "Reconnecting to %1"; naming it here keeps it in the catalogue when the sources are scanned again.
[[maybe_unused]] char const* const unusedReconnectText
    = QT_TRANSLATE_NOOP("QtDaemonHandler", "Reconnect to %1 in %2 seconds");

// Checked at compile time against the number of codes, so a code added without a text fails to
// build and a valid code's number always indexes inside the table.
constexpr int textCount = static_cast<int>(sizeof(notificationTexts) / sizeof(notificationTexts[0]));
static_assert(textCount == vpnNotificationCount, "one text for every notification code");

// Only the texts of these codes hold %1. localizeNotification fills in the configuration name for
// these alone and returns every other text as it stands.
bool carriesName(VPNNotification code)
{
    switch (code) {
    case VPNNotification::ReconnectScheduled:
    case VPNNotification::Connecting:
    case VPNNotification::Connected:
    case VPNNotification::Disconnecting:
    case VPNNotification::Disconnected:
    case VPNNotification::Reconnecting:
        return true;
    default:
        return false;
    }
}

// When instance() returns null the line is dropped without a trace.
void log(char const* category, QString const& message)
{
    if (auto* logger = LoggerManager::instance()) {
        logger->logDebug(QString::fromLatin1(category), message);
    }
}

} // namespace

// The bound and the gate share one clock, so a test can drive the time of both. The bound gets a
// copy before the gate is given the moved clock, which relies on m_sessionLines being declared
// before m_repeats.
QtDaemonHandler::QtDaemonHandler(
    std::size_t sessionLinesBurst, std::size_t sessionLinesPerSecond, LogLineRateBound::Clock clock)
    : QObject(nullptr)
    , m_sessionLines(sessionLinesBurst, sessionLinesPerSecond, clock)
    , m_repeats(std::chrono::milliseconds(LUMATREL_REPEATED_NOTIFICATION_INTERVAL_MS), std::move(clock))
{
    // Registered so that the signals carrying a VPNNotification can be queued to receivers on
    // another thread.
    qRegisterMetaType<VPNNotification>("VPNNotification");
}

QtDaemonHandler::~QtDaemonHandler()
{
    // The engine's worker has ended by now (the handler is one of its holders), so nothing else
    // touches the bound.
    reportLinesLeftOut();
}

// Only the uid and the name are kept here. Unlike the other handle methods, this one returns
// Continue rather than Stop.
OpenVPNHandlerResult QtDaemonHandler::handleConnectToVPN(
    std::string const& uid, std::string const& name, std::string const&, std::string const&, std::string const&)
{
    m_uid = QString::fromStdString(uid);
    m_name = QString::fromStdString(name);
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult QtDaemonHandler::handleVPNError(VPNNotification code, std::string const& message)
{
    return handleVPNMessage(code, message, true);
}

OpenVPNHandlerResult QtDaemonHandler::handleVPNNotification(VPNNotification code, std::string const& message)
{
    return handleVPNMessage(code, message, false);
}

OpenVPNHandlerResult QtDaemonHandler::handleVPNStatistics(long long received, long long sent)
{
    // Statistics bypass both the log and the gate: every call raises a signal.
    emit vpnStatistics(m_uid, static_cast<qulonglong>(received), static_cast<qulonglong>(sent));
    return OpenVPNHandlerResult::Stop;
}

void QtDaemonHandler::handleVPNServerIP(std::string const& address)
{
    QString const ip = QString::fromStdString(address);
    // admitChange holds back only an address equal to the last one raised within the interval, so
    // a changed address always goes through.
    if (m_repeats.admitChange(ServiceProtocol::notificationVPNInformation, ip)) {
        emit vpnInformation(m_uid, ip);
    }
}

QString QtDaemonHandler::localizeNotification(VPNNotification code) const
{
    int const number = static_cast<int>(code);
    // A number outside the table, such as an integer cast into the enum that is no code, gets an
    // empty text instead of an out-of-range read.
    if (number < 0 || number >= textCount) {
        return QString();
    }
    QString const text = QCoreApplication::translate("QtDaemonHandler", notificationTexts[number]);
    return carriesName(code) ? text.arg(m_name) : text;
}

OpenVPNHandlerResult QtDaemonHandler::handleVPNMessage(VPNNotification code, std::string const& message, bool isError)
{
    QString const text = localizeNotification(code);
    // The library's message is trimmed of surrounding whitespace before it is joined to the
    // translated text.
    QString const details = QString::fromStdString(message).trimmed();
    // Errors bypass the gate and the switch: whatever the code, each one is logged as a told line
    // and raised.
    if (isError) {
        logToldLine("VPN ERROR", QStringLiteral("%1 %2").arg(text, details));
        emit vpnError(m_uid, code, text);
        return OpenVPNHandlerResult::Stop;
    }
    switch (code) {
    case VPNNotification::LogLine:
        // openvpn's own lines go through the rate bound, and the signal below is raised even when
        // the line is left out of the log.
        logSessionLine("VPN INFO", details);
        emit vpnLog(m_uid, code, text);
        break;
    case VPNNotification::Connecting:
        logToldLine("VPN STATUS", text);
        emit vpnConnecting(m_uid);
        break;
    case VPNNotification::Connected:
        logToldLine("VPN STATUS", text);
        emit vpnConnected(m_uid);
        break;
    case VPNNotification::Disconnecting:
        logToldLine("VPN STATUS", text);
        emit vpnDisconnecting(m_uid);
        break;
    case VPNNotification::Disconnected:
        logToldLine("VPN STATUS", text);
        emit vpnDisconnected(m_uid);
        break;
    default: {
        // The client hears of errors raised as messages always, of a message unless it repeats one
        // told a moment ago (held back, it is not raised at all), of a number that is no code never
        // (raised all the same, the dispatcher drops it).
        VPNNotificationClass const kind = classifyVPNNotification(code);
        // Only messages consult the gate, because admit records the text as sent. For example, the
        // same message twice within the interval: the first is logged as told and raised, the
        // second goes to the bounded log and raises nothing.
        bool const heldBack
            = kind == VPNNotificationClass::Message && !m_repeats.admit(ServiceProtocol::notificationVPNMessage, text);
        QString const line = QStringLiteral("%1 %2").arg(text, details);
        // A held-back message, or a code classified NotSent, counts as the session's own words and
        // is bounded.
        if (kind != VPNNotificationClass::NotSent && !heldBack) {
            logToldLine("VPN MESSAGE", line);
        } else {
            logSessionLine("VPN MESSAGE", line);
        }
        if (!heldBack) {
            emit vpnMessage(m_uid, code, text);
        }
        break;
    }
    }
    return OpenVPNHandlerResult::Stop;
}

void QtDaemonHandler::logSessionLine(char const* category, QString const& message)
{
    if (m_sessionLines.admit()) {
        log(category, message);
        return;
    }
    // Only one report is pending at a time. Further refused lines just raise the bound's count,
    // and the pending report takes the whole count.
    if (m_leftOutReportDue) {
        return;
    }
    // Said a second later at the latest, even when the session falls silent meanwhile.
    m_leftOutReportDue = true;
    // A weak pointer lets the postponed task do nothing once the handler is gone; in that case the
    // destructor has already reported.
    std::weak_ptr<BaseOpenVPNHandler> self = weak_from_this();
    postpone(
        [self] {
            if (auto handler = self.lock()) {
                // The pointer comes from this object's own weak_from_this, so the downcast gives
                // back this QtDaemonHandler.
                auto* const bridge = static_cast<QtDaemonHandler*>(handler.get());
                // Cleared before the report, so that the next refused line schedules a fresh one.
                bridge->m_leftOutReportDue = false;
                bridge->reportLinesLeftOut();
            }
        },
        std::chrono::seconds(1));
}

void QtDaemonHandler::logToldLine(char const* category, QString const& message)
{
    // The count goes first, so the log shows the left-out lines ahead of the told line that came
    // after them.
    reportLinesLeftOut();
    log(category, message);
}

void QtDaemonHandler::reportLinesLeftOut()
{
    // takeLeftOut resets the count, so each left-out line is counted in one report only: whichever
    // of the postponed task, a told line or the destructor comes first.
    std::uint64_t const leftOut = m_sessionLines.takeLeftOut();
    if (leftOut > 0) {
        log("VPN INFO",
            QStringLiteral("%1 of the session's lines were left out of the log, which keeps a burst of %2 and "
                           "then at most %3 a second")
                .arg(leftOut)
                .arg(m_sessionLines.burst())
                .arg(m_sessionLines.linesPerSecond()));
    }
}
