/*
 * Converts a connect-command record between its five fields and a QVariantMap keyed by the key
 * strings below, with UTF-8 as each field's byte form. deserialize reads every key and hands the
 * values to create, which keeps the record's rules; serialize writes uid, name and profile always
 * and each credential only when present, so a record with no credentials round-trips without them.
 */
#include "OpenVPNConfigurationModel.h"

#include <QVariantMap>

char const* OpenVPNConfigurationModel::uidKey = "uid";
char const* OpenVPNConfigurationModel::nameKey = "name";
char const* OpenVPNConfigurationModel::configurationKey = "configuration";
char const* OpenVPNConfigurationModel::usernameKey = "username";
char const* OpenVPNConfigurationModel::passwordKey = "password";

namespace {

// Null and "" both become absent, so a record made through create never holds an empty credential.
std::optional<std::string> presentUnlessEmpty(std::optional<std::string> const& text)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return text;
}

QString textOf(std::string const& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

// A missing key gives an invalid QVariant whose text is empty, so an absent field reads as "" and
// then falls to the empty checks in create.
std::string bytesOf(QVariant const& value)
{
    return value.toString().toUtf8().toStdString();
}

} // namespace

OpenVPNConfigurationModel::OpenVPNConfigurationModel(std::string const& uid, std::string const& name,
    std::string const& configuration, std::optional<std::string> const& username,
    std::optional<std::string> const& password)
    : uid(uid)
    , name(name)
    , configuration(configuration)
    , username(username)
    , password(password)
{
}

std::optional<OpenVPNConfigurationModel> OpenVPNConfigurationModel::create(std::string const& uid,
    std::string const& name, std::string const& configuration, std::optional<std::string> const& username,
    std::optional<std::string> const& password)
{
    // The constructor checks nothing, so only records built through create are sure to keep these
    // rules.
    if (uid.empty() || name.empty() || configuration.empty()) {
        return std::nullopt;
    }
    return OpenVPNConfigurationModel(
        uid, name, configuration, presentUnlessEmpty(username), presentUnlessEmpty(password));
}

std::optional<OpenVPNConfigurationModel> OpenVPNConfigurationModel::deserialize(QVariant const& value)
{
    QVariantMap const map = value.toMap();
    // Example: a map holding only uid "a", name "b" and configuration "c" yields a record with
    // username and password absent, equal to one made by create with nullopt for both.
    return create(bytesOf(map.value(QLatin1String(uidKey))), bytesOf(map.value(QLatin1String(nameKey))),
        bytesOf(map.value(QLatin1String(configurationKey))), bytesOf(map.value(QLatin1String(usernameKey))),
        bytesOf(map.value(QLatin1String(passwordKey))));
}

QVariant OpenVPNConfigurationModel::serialize() const
{
    QVariantMap map;
    map.insert(QLatin1String(uidKey), textOf(uid));
    map.insert(QLatin1String(nameKey), textOf(name));
    map.insert(QLatin1String(configurationKey), textOf(configuration));
    if (username) {
        map.insert(QLatin1String(usernameKey), textOf(*username));
    }
    if (password) {
        map.insert(QLatin1String(passwordKey), textOf(*password));
    }
    return map;
}

bool operator==(OpenVPNConfigurationModel const& left, OpenVPNConfigurationModel const& right)
{
    if (&left == &right) {
        return true;
    }
    return left.uid == right.uid && left.name == right.name && left.configuration == right.configuration
        && left.username == right.username && left.password == right.password;
}

bool operator!=(OpenVPNConfigurationModel const& left, OpenVPNConfigurationModel const& right)
{
    return !(left == right);
}
