/*
 * Converts record fields to and from QVariantMap entries: texts as UTF-8 QString values, dates as
 * local ISO text and flag sets as int.
 */
#include "RecordFields.h"

#include <QDateTime>

std::string RecordFields::readText(QVariantMap const& map, char const* key)
{
    return map.value(QString::fromUtf8(key)).toString().toUtf8().toStdString();
}

void RecordFields::writeText(QVariantMap& map, char const* key, std::string const& text)
{
    map.insert(QString::fromUtf8(key), QString::fromStdString(text));
}

void RecordFields::writeOptionalText(QVariantMap& map, char const* key, std::optional<std::string> const& text)
{
    if (text) {
        writeText(map, key, *text);
    }
}

std::optional<std::string> RecordFields::presentText(std::optional<std::string> const& text)
{
    // Together with writeOptionalText this keeps a round trip intact: an absent text is not
    // written, reads back as "", and comes out of this function as nullopt again.
    if (text && !text->empty()) {
        return text;
    }
    return std::nullopt;
}

std::optional<RecordFields::TimePoint> RecordFields::readTime(QVariantMap const& map, char const* key)
{
    return parseTime(map.value(QString::fromUtf8(key)).toString());
}

void RecordFields::writeTime(QVariantMap& map, char const* key, TimePoint time)
{
    map.insert(QString::fromUtf8(key), timeText(time));
}

QString RecordFields::timeText(TimePoint time)
{
    // duration_cast truncates toward zero. The full 64-bit second count is used, so dates before 1970 and
    // after 2106 are written as they are instead of wrapping around an unsigned 32-bit count.
    auto const seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    // Only whole seconds reach QDateTime. A time 10.7 s past the minute is written as ...:10.000
    // and reads back as 10 s.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(Qt::ISODateWithMs);
}

std::optional<RecordFields::TimePoint> RecordFields::parseTime(QString const& text)
{
    // The text has no zone suffix, so Qt reads it as local time, which matches timeText. If the
    // machine's zone changes between write and read, the instant shifts.
    auto const dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dateTime.isValid()) {
        return std::nullopt;
    }
    return TimePoint(std::chrono::seconds(dateTime.toSecsSinceEpoch()));
}

int RecordFields::readFlags(QVariantMap const& map, char const* key)
{
    return map.value(QString::fromUtf8(key)).toInt();
}

void RecordFields::writeFlags(QVariantMap& map, char const* key, int flags)
{
    // A zero set is left out, and readFlags turns the missing key back into 0.
    if (flags != 0) {
        map.insert(QString::fromUtf8(key), flags);
    }
}
