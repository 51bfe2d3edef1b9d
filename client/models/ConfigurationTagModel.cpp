/*
 * Builds, stores and reads a configuration tag, which is a short name and a colour text. New tags
 * and deserialize both go through create.
 */
#include "ConfigurationTagModel.h"

#include "ReadableText.h"
#include "RecordFields.h"

#include <QColor>

ConfigurationTagModel::ConfigurationTagModel(std::string const& name, std::string const& color)
    : name(name)
    , color(color)
{
}

std::optional<ConfigurationTagModel> ConfigurationTagModel::create(std::string const& name, std::string const& color)
{
    // The configuration list paints the tag in this colour, so only texts that Qt can paint are kept.
    if (name.empty() || color.empty() || !QColor::isValidColor(QString::fromStdString(color))) {
        return std::nullopt;
    }
    // The name is cut to the short bound, and a name already within it stays as it is, so a tag
    // read back from storage equals the one saved. The colour is kept in the form given, such as
    // "red" or "#ff0000".
    return ConfigurationTagModel(ReadableText::shortText(name), color);
}

std::optional<ConfigurationTagModel> ConfigurationTagModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    return create(RecordFields::readText(map, nameKey), RecordFields::readText(map, colorKey));
}

QVariant ConfigurationTagModel::serialize() const
{
    QVariantMap map;
    RecordFields::writeText(map, nameKey, name);
    RecordFields::writeText(map, colorKey, color);
    return map;
}

bool operator==(ConfigurationTagModel const& left, ConfigurationTagModel const& right)
{
    return left.name == right.name && left.color == right.color;
}

bool operator!=(ConfigurationTagModel const& left, ConfigurationTagModel const& right)
{
    return !(left == right);
}
