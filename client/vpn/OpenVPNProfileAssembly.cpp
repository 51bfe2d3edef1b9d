// The connect record of a stored configuration and the signed-in account. The service receives nothing
// but this record, so every certificate and key the connection needs is embedded in the profile text;
// the user name and the password travel beside it.
#include "OpenVPNConfigurationModel.h"
#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"

#include <algorithm>
#include <vector>

namespace {

using OptionalText = std::optional<std::string>;

// The six ASCII white-space bytes, and nothing else: every other byte (above 0x7F too) is content,
// whatever the locale says.
bool isWhiteSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

std::string string_ltrim(std::string text)
{
    auto const first = std::find_if_not(text.begin(), text.end(), isWhiteSpace);
    text.erase(text.begin(), first);
    return text;
}

std::string string_rtrim(std::string text)
{
    auto const last = std::find_if_not(text.rbegin(), text.rend(), isWhiteSpace);
    text.erase(last.base(), text.end());
    return text;
}

std::vector<std::string> splitLines(std::string const& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Replaces the first inline block of the tag (or everything from an unclosed opening line on) by a
// block with the given content at the end of the profile.
std::string embedCertificateOrKey(std::string text, std::string const& tag, std::string const& content)
{
    std::vector<std::string> lines;
    for (std::string const& line : splitLines(text)) {
        std::string trimmed = string_ltrim(string_rtrim(line));
        if (!trimmed.empty()) {
            lines.push_back(std::move(trimmed));
        }
    }

    std::string const opening = "<" + tag + ">";
    std::string const closing = "</" + tag + ">";
    auto const blockStart = std::find(lines.begin(), lines.end(), opening);
    if (blockStart != lines.end()) {
        auto blockEnd = std::find(blockStart, lines.end(), closing);
        lines.erase(blockStart, blockEnd == lines.end() ? lines.end() : blockEnd + 1);
    }
    lines.push_back(opening);
    lines.push_back(content);
    lines.push_back(closing);

    text.clear();
    for (std::string const& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The working values of one assembly: what the service answers the server's challenge with, and the
// client certificate and key to embed.
struct Credentials
{
    OptionalText username;
    OptionalText password;
    OptionalText certificate;
    OptionalText key;
};

Credentials profileCredentials(ConfigurationOpenVPNModel const& openvpn)
{
    return { openvpn.username, openvpn.password, openvpn.clientCertificate, openvpn.clientKey };
}

// An item the flags take from the account's own OpenVPN record: absent when the account has none,
// never the profile's value instead.
OptionalText accountItem(std::optional<AccountOpenVPNModel> const& record, OptionalText AccountOpenVPNModel::*item)
{
    return record ? (*record).*item : std::nullopt;
}

// Login name and password of a sign-in, where it has them (token sign-ins have neither).
struct SignInCredentials
{
    OptionalText login;
    OptionalText password;
};

SignInCredentials signInCredentials(AccountEmailInteractiveModel const& signIn)
{
    return { signIn.email, signIn.password };
}

SignInCredentials signInCredentials(AccountUsernameInteractiveModel const& signIn)
{
    // The user name, never the optional e-mail address.
    return { signIn.username, signIn.password };
}

SignInCredentials signInCredentials(AccountAppleInteractiveModel const&)
{
    return {};
}

SignInCredentials signInCredentials(AccountGoogleInteractiveModel const&)
{
    return {};
}

void extractCredentials(Credentials& credentials, ConfigurationModel const& configuration,
    ConfigurationOpenVPNModel const& openvpn, AccountOnlineModel const& account)
{
    SignInCredentials const signIn
        = std::visit([](auto const& interactive) { return signInCredentials(interactive); }, account.account);
    ConfigurationOpenVPNFlags const flags = openvpn.flags;

    if (hasFlag(flags, ConfigurationOpenVPNFlags::IncludeAccountUsername)) {
        credentials.username = accountItem(account.openvpn, &AccountOpenVPNModel::username);
    } else if (hasFlag(configuration.flags, ConfigurationFlags::IncludeClientUsername)) {
        credentials.username = signIn.login;
    }
    if (hasFlag(flags, ConfigurationOpenVPNFlags::IncludeAccountPassword)) {
        credentials.password = accountItem(account.openvpn, &AccountOpenVPNModel::password);
    } else if (hasFlag(configuration.flags, ConfigurationFlags::IncludeClientPassword)) {
        credentials.password = signIn.password;
    }
    if (hasFlag(flags, ConfigurationOpenVPNFlags::IncludeAccountClientCertificate)) {
        credentials.certificate = accountItem(account.openvpn, &AccountOpenVPNModel::certificate);
    }
    if (hasFlag(flags, ConfigurationOpenVPNFlags::IncludeAccountClientKey)) {
        credentials.key = accountItem(account.openvpn, &AccountOpenVPNModel::key);
    }
}

Credentials chooseCredentials(
    ConfigurationModel const& configuration, ConfigurationOpenVPNModel const& openvpn, AccountModel const& account)
{
    Credentials credentials = profileCredentials(openvpn);
    if (auto const* loginBasic = std::get_if<AccountLoginBasicModel>(&account.account)) {
        if (hasFlag(configuration.flags, ConfigurationFlags::IncludeClientUsername)) {
            credentials.username = loginBasic->login;
        }
        if (hasFlag(configuration.flags, ConfigurationFlags::IncludeClientPassword)) {
            credentials.password = loginBasic->password;
        }
    } else if (auto const* online = std::get_if<AccountOnlineModel>(&account.account)) {
        extractCredentials(credentials, configuration, openvpn, *online);
    }
    return credentials;
}

} // namespace

std::optional<OpenVPNConfigurationModel> OpenVPNConfigurationModel::create(
    ConfigurationModel const& configuration, AccountModel const& account)
{
    auto const* openvpn = std::get_if<ConfigurationOpenVPNModel>(&configuration.protocol);
    if (!openvpn) {
        return std::nullopt;
    }
    Credentials const credentials = chooseCredentials(configuration, *openvpn, account);

    // Fixed order: each step works on the text the step before produced.
    std::string text = openvpn->configuration;
    if (openvpn->caCertificate) {
        text = embedCertificateOrKey(text, "ca", *openvpn->caCertificate);
    }
    if (credentials.certificate) {
        text = embedCertificateOrKey(text, "cert", *credentials.certificate);
    }
    if (credentials.key) {
        text = embedCertificateOrKey(text, "key", *credentials.key);
    }
    return create(configuration.uid, configuration.name, text, credentials.username, credentials.password);
}
