#include "ReplyDate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <limits>

QString const ReplyDate::format = QStringLiteral("yyyy-MM-dd HH:mm:ss");

std::optional<ReplyDate::TimePoint> ReplyDate::read(QString const& text)
{
    // Date and time are parsed apart and joined as UTC: parsing the whole text would read it as local
    // time first, which has no 02:30 on the night clocks go forward.
    if (text.size() != format.size() || text.at(10) != QLatin1Char(' ')) {
        return std::nullopt;
    }
    auto const date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    auto const time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    auto const seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    constexpr qint64 largest = std::numeric_limits<quint32>::max();
    return TimePoint(std::chrono::seconds(std::clamp<qint64>(seconds, 0, largest)));
}

ReplyDate::TimePoint ReplyDate::parse(QString const& text)
{
    return read(text).value_or(TimePoint());
}
