#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <chrono>
#include <optional>
#include <string>

// Reading and writing the field types that the records share, so every record stores a text, an optional
// text or a date the same way.
class RecordFields
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // A missing key or a value without a text form reads as the empty text.
    static std::string readText(QVariantMap const& map, char const* key);
    static void writeText(QVariantMap& map, char const* key, std::string const& text);
    // Written only when present.
    static void writeOptionalText(QVariantMap& map, char const* key, std::optional<std::string> const& text);
    // What create makes of an optional text: an empty one counts as absent.
    static std::optional<std::string> presentText(std::optional<std::string> const& text);

    static std::optional<TimePoint> readTime(QVariantMap const& map, char const* key);
    static void writeTime(QVariantMap& map, char const* key, TimePoint time);
    // Local time, ISO 8601 with (always zero) milliseconds and without a zone suffix.
    static QString timeText(TimePoint time);
    static std::optional<TimePoint> parseTime(QString const& text);

    // Flag sets are written as an int, and only when some bit is set.
    static int readFlags(QVariantMap const& map, char const* key);
    static void writeFlags(QVariantMap& map, char const* key, int flags);
};
