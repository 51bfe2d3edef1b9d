/*
 * Each new row takes the next run-wide uid, starting at 1, and the current time.
 */
#include "EventModel.h"

#include "RecordTime.h"

std::int64_t EventModel::index = 0;

EventModel::EventModel(std::string const& title, bool isError, bool isImportant)
    : uid(++index)
    , time(RecordTime::now())
    , title(title)
    , isError(isError)
    , isImportant(isImportant)
{
}
