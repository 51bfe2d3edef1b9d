/*
 * Declares the tag record: its name and colour fields, their map keys, a checked factory,
 * serialization and field-by-field equality.
 */
#pragma once

#include <QVariant>
#include <optional>
#include <string>

// A coloured label that the configuration list shows next to a configuration.
class ConfigurationTagModel
{
public:
    static constexpr char const* nameKey = "name";
    static constexpr char const* colorKey = "color";

    // Does none of create's checks, so a colour given here may be one Qt cannot paint.
    ConfigurationTagModel(std::string const& name, std::string const& color);

    static std::optional<ConfigurationTagModel> create(std::string const& name, std::string const& color);
    static std::optional<ConfigurationTagModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string name;
    std::string color;
};

bool operator==(ConfigurationTagModel const& left, ConfigurationTagModel const& right);
bool operator!=(ConfigurationTagModel const& left, ConfigurationTagModel const& right);
