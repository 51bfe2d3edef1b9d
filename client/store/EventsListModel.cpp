/*
 * Keeps the run's events in a vector and shows them as a flat list model. message, error and
 * result each append a row with their own pair of flags, and clear empties the list. Each change
 * is bracketed by the begin/end calls that tell attached views which rows changed.
 */
#include "EventsListModel.h"

#include <QDateTime>
#include <chrono>

EventsListModel::EventsListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

EventsListModel::~EventsListModel() = default;

int EventsListModel::rowCount(QModelIndex const& parent) const
{
    // A list has rows at the top level only; views ask every row for children of its own.
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(events.size());
}

QVariant EventsListModel::data(QModelIndex const& index, int role) const
{
    auto const row = index.row();
    // Any row outside the vector gets an empty value, including the row of -1 that an invalid
    // index has.
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    auto const& event = events[static_cast<std::size_t>(row)];
    switch (role) {
    case UidRole:
        return static_cast<int>(event.uid);
    case TimeRole: {
        auto const seconds = std::chrono::duration_cast<std::chrono::seconds>(event.time.time_since_epoch()).count();
        // Shown as hours and minutes in local time; the date and the seconds are dropped.
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(QStringLiteral("hh:mm"));
    }
    case TitleRole:
        return QString::fromStdString(event.title);
    case IsErrorRole:
        return event.isError;
    case IsImportantRole:
        return event.isImportant;
    default:
        return {};
    }
}

QHash<int, QByteArray> EventsListModel::roleNames() const
{
    return {
        { UidRole, "uid" },
        { TimeRole, "time" },
        { TitleRole, "title" },
        { IsErrorRole, "is_error" },
        { IsImportantRole, "is_important" },
    };
}

void EventsListModel::message(QString const& text)
{
    append(text, false, false);
}

void EventsListModel::error(QString const& text)
{
    append(text, true, false);
}

void EventsListModel::result(QString const& text)
{
    append(text, false, true);
}

void EventsListModel::clear()
{
    if (events.empty()) {
        return;
    }
    // With no rows the range would run from 0 to -1, which is why the empty case returns first.
    beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
    events.clear();
    endRemoveRows();
}

void EventsListModel::append(QString const& text, bool isError, bool isImportant)
{
    auto const row = rowCount();
    // The new row always goes at index size, so the log stays oldest first.
    beginInsertRows(QModelIndex(), row, row);
    events.emplace_back(text.toStdString(), isError, isImportant);
    endInsertRows();
}
