#include "ManagementTranslator.h"

#include "ConnectingLine.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace lumatrel::engine {

namespace {

std::vector<std::string> splitFields(std::string const& text, std::size_t maxFields)
{
    std::vector<std::string> fields;
    std::size_t position = 0;
    while (fields.size() + 1 < maxFields) {
        std::size_t const comma = text.find(',', position);
        if (comma == std::string::npos) {
            break;
        }
        fields.push_back(text.substr(position, comma - position));
        position = comma + 1;
    }
    fields.push_back(text.substr(position));
    return fields;
}

bool startsWith(std::string const& text, std::string const& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool contains(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

// "VERIFY ERROR: ...", "VERIFY KU ERROR", "VERIFY X509NAME ERROR: ...": the verdict is the program's
// own words before the first colon; the certificate's subject, which the server chooses, comes after.
bool isVerifyFailure(std::string const& text)
{
    static std::string const failed = " ERROR";
    std::string const verdict = text.substr(0, text.find(':'));
    return startsWith(verdict, "VERIFY ") && verdict.size() >= failed.size()
        && verdict.compare(verdict.size() - failed.size(), failed.size(), failed) == 0;
}

bool parseCount(std::string const& text, std::int64_t& value)
{
    if (text.empty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return false;
    }
    value = std::stoll(text);
    return true;
}

// The library's convention for which events are errors, and which of them end the session.
void classify(Event& event)
{
    static std::set<std::string> const fatalErrors
        = { "AUTH_FAILED", "CERT_VERIFY_FAIL", "TLS_VERSION_MIN", "CLIENT_HALT", "CLIENT_SETUP", "CONNECTION_TIMEOUT",
              "INACTIVE_TIMEOUT", "DYNAMIC_CHALLENGE", "PROXY_NEED_CREDS", "PROXY_ERROR", "TUN_SETUP_FAILED",
              "TUN_IFACE_CREATE", "TUN_IFACE_DISABLED", "EPKI_ERROR", "EPKI_INVALID_ALIAS", "RELAY_ERROR" };
    static std::set<std::string> const errors = { "TRANSPORT_ERROR", "TUN_ERROR", "CLIENT_RESTART" };
    event.fatal = fatalErrors.count(event.name) > 0;
    event.error = event.fatal || errors.count(event.name) > 0;
}

} // namespace

std::vector<std::string> ManagementTranslator::openingCommands()
{
    // Without "hold off" the program would wait in hold again after every restart.
    return { "state on", "log on", "bytecount 1", "hold off", "hold release" };
}

std::string ManagementTranslator::quote(std::string const& value)
{
    std::string quoted = "\"";
    for (char const c : value) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

Event ManagementTranslator::makeEvent(std::string const& name, std::string const& info)
{
    Event event;
    event.name = name;
    event.info = info;
    classify(event);
    return event;
}

ManagementTranslator::ManagementTranslator(bool infoEvents, std::vector<ProfileRemote> remotes)
    : infoEvents_(infoEvents)
    , remoteHosts_(std::move(remotes))
{
}

std::vector<ManagementAction> ManagementTranslator::translate(std::string const& line)
{
    std::vector<ManagementAction> actions;
    if (line.empty() || line.front() != '>') {
        // Replies to our own commands ("SUCCESS: ...", "ERROR: ...") and the end of multi-line
        // answers carry nothing the client needs.
        return actions;
    }
    std::size_t const colon = line.find(':');
    if (colon == std::string::npos) {
        malformed(actions);
        return actions;
    }
    std::string const kind = line.substr(1, colon - 1);
    std::string const body = line.substr(colon + 1);
    if (kind == "STATE") {
        state(body, actions);
    } else if (kind == "PASSWORD") {
        password(body, actions);
    } else if (kind == "LOG") {
        logLine(body, actions);
    } else if (kind == "FATAL") {
        fatal(body, actions);
    } else if (kind == "BYTECOUNT") {
        byteCount(body, actions);
    } else if (kind == "INFOMSG") {
        if (infoEvents_) {
            emit(actions, makeEvent("INFO", body));
        }
    } else if (kind == "INFO" || kind == "HOLD" || kind == "NOTIFY" || kind == "UPDOWN" || kind == "NEED-OK"
        || kind == "NEED-STR" || kind == "PKCS11ID-COUNT" || kind == "PROXY") {
        // Greeting and queries this session never enables or answers; the hold is released up front.
    } else {
        malformed(actions);
    }
    return actions;
}

void ManagementTranslator::beginAttempt()
{
    attemptStarted_ = true;
}

void ManagementTranslator::state(std::string const& body, std::vector<ManagementAction>& actions)
{
    // time,STATE,detail,local address,remote address,remote port,...
    auto const fields = splitFields(body, 4);
    if (fields.size() < 2) {
        malformed(actions);
        return;
    }
    std::string const& name = fields[1];
    std::string const detail = fields.size() > 2 ? fields[2] : std::string();
    if (name == "CONNECTING") {
        // Reported once while the program starts up, before the hold is released.
        return;
    }
    if (name == "RESOLVE") {
        beginAttempt();
        emit(actions, makeEvent("RESOLVE"));
    } else if (name == "TCP_CONNECT" || name == "WAIT") {
        beginAttempt();
        if (!waitSent_) {
            waitSent_ = true;
            emit(actions, makeEvent("WAIT"));
        }
    } else if (name == "AUTH") {
        beginAttempt();
        emit(actions, makeEvent("CONNECTING"));
    } else if (name == "GET_CONFIG" || name == "ASSIGN_IP" || name == "ADD_ROUTES") {
        emit(actions, makeEvent(name));
    } else if (name == "CONNECTED") {
        if (detail == "SUCCESS") {
            emit(actions, makeEvent("CONNECTED"));
        } else {
            emit(actions, makeEvent("TUN_SETUP_FAILED", detail));
            actions.push_back({ ManagementAction::Kind::Stop, {}, {} });
        }
    } else if (name == "RECONNECTING") {
        // A refusal the program answers with a new attempt was no verdict on the credentials.
        refusal_.reset();
        if (attemptStarted_) {
            emit(actions, makeEvent("RECONNECTING", detail));
        }
        attemptStarted_ = false;
        waitSent_ = false;
        connectingLineSent_ = false;
    } else if (name == "EXITING") {
        if (stopRequested_) {
            return;
        }
        if (detail == "server-pushed-halt" || detail == "remote-exit") {
            emit(actions, makeEvent("CLIENT_HALT", detail));
        } else if (detail == "inactive") {
            emit(actions, makeEvent("INACTIVE_TIMEOUT", detail));
        } else if (detail == "auth-failure" && !authFailedSent_) {
            authFailedSent_ = true;
            emit(actions, makeEvent("AUTH_FAILED", refusal_.value_or(detail)));
        }
    }
}

void ManagementTranslator::password(std::string const& body, std::vector<ManagementAction>& actions)
{
    if (startsWith(body, "Need 'Auth' username/password")) {
        beginAttempt();
        actions.push_back({ ManagementAction::Kind::SendCredentials, {}, {} });
    } else if (startsWith(body, "Verification Failed: 'Auth'")) {
        // Whether the refusal is final is the program's to say: after a temporary one ("TEMP[...]")
        // or one of the token it was given, it tries again by itself; otherwise it exits. The reason
        // waits for that. The server's reason, if any, stands in square brackets; never the user's name.
        std::string reason;
        auto const open = body.find("['");
        auto const close = body.rfind("']");
        if (open != std::string::npos && close != std::string::npos && close > open) {
            reason = body.substr(open + 2, close - open - 2);
        }
        refusal_ = reason;
    } else if (startsWith(body, "Need 'HTTP Proxy'")) {
        emit(actions, makeEvent("PROXY_NEED_CREDS"));
        actions.push_back({ ManagementAction::Kind::Stop, {}, {} });
    } else if (startsWith(body, "Need '")) {
        // Nothing else can be answered (encrypted keys are refused before the session starts);
        // unanswered, the program would wait for ever.
        emit(actions, makeEvent("CLIENT_SETUP", "unanswerable password query"));
        actions.push_back({ ManagementAction::Kind::Stop, {}, {} });
    }
    // Every other password line carries user names or session tokens: never passed on.
}

void ManagementTranslator::logLine(std::string const& body, std::vector<ManagementAction>& actions)
{
    // time,flags,text: the text may itself hold commas.
    auto const fields = splitFields(body, 3);
    if (fields.size() < 3) {
        malformed(actions);
        return;
    }
    std::string text = fields[2];
    text = text.substr(0, text.find_first_of("\r\n"));
    if (text.size() > maxLogLength) {
        text.resize(maxLogLength);
    }
    text = ConnectingLine::defused(text);
    if (startsWith(text, "MANAGEMENT:")) {
        return;
    }
    actions.push_back({ ManagementAction::Kind::Log, {}, text });

    if (isVerifyFailure(text)) {
        emit(actions, makeEvent("CERT_VERIFY_FAIL", text));
        actions.push_back({ ManagementAction::Kind::Stop, {}, {} });
        return;
    }

    // "<proto> link remote: [AF_INET]<ip>:<port>": the address the session actually uses.
    auto const marker = text.find(" link remote: [AF_INET");
    if (marker == std::string::npos) {
        return;
    }
    beginAttempt();
    if (connectingLineSent_) {
        return;
    }
    std::string protocol = text.substr(0, marker);
    auto const familyEnd = text.find(']', marker);
    auto const portColon = text.rfind(':');
    if (familyEnd == std::string::npos || portColon == std::string::npos || portColon < familyEnd) {
        return;
    }
    bool const ipv6 = text.compare(marker + 14, 9, "[AF_INET6") == 0;
    std::string const address = text.substr(familyEnd + 1, portColon - familyEnd - 1);
    std::string const port = text.substr(portColon + 1);
    if (address.empty() || port.empty()) {
        return;
    }
    auto const clientSuffix = protocol.find("_CLIENT");
    if (clientSuffix != std::string::npos) {
        protocol.erase(clientSuffix);
    }
    if (protocol == "UDP" || protocol == "TCP") {
        protocol += ipv6 ? "v6" : "v4";
    }
    if (protocol != "UDPv4" && protocol != "UDPv6" && protocol != "TCPv4" && protocol != "TCPv6") {
        return;
    }
    std::string const host = remoteHosts_.hostFor(address, port, protocol.substr(0, 3), ipv6);
    std::string line = ConnectingLine::format(host, port, address, protocol, ipv6);
    if (line.empty()) {
        return;
    }
    connectingLineSent_ = true;
    actions.push_back({ ManagementAction::Kind::Log, {}, std::move(line) });
}

void ManagementTranslator::fatal(std::string const& body, std::vector<ManagementAction>& actions)
{
    bool const tunDevice = contains(body, "TUN/TAP") || contains(body, "TUNSETIFF") || contains(body, "tun device")
        || contains(body, "/dev/net/tun");
    emit(actions, makeEvent(tunDevice ? "TUN_IFACE_CREATE" : "CLIENT_SETUP", body.substr(0, maxLogLength)));
}

void ManagementTranslator::byteCount(std::string const& body, std::vector<ManagementAction>& actions)
{
    auto const fields = splitFields(body, 2);
    ManagementAction action { ManagementAction::Kind::ByteCount, {}, {} };
    if (fields.size() != 2 || !parseCount(fields[0], action.bytesIn) || !parseCount(fields[1], action.bytesOut)) {
        malformed(actions);
        return;
    }
    actions.push_back(action);
}

void ManagementTranslator::emit(std::vector<ManagementAction>& actions, Event event)
{
    event.info = ConnectingLine::defused(std::move(event.info));
    actions.push_back({ ManagementAction::Kind::Event, std::move(event), {} });
}

void ManagementTranslator::malformed(std::vector<ManagementAction>& actions)
{
    // The line's content is not repeated: it could carry anything the program was given.
    actions.push_back({ ManagementAction::Kind::Log, {}, "Skipped a malformed management line" });
}

} // namespace lumatrel::engine
