#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// One row of the event log of the current run.
class EventModel
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The last uid handed out. It runs on across clears of the list, so a uid names one row for the
    // whole run. Only the GUI thread makes rows, hence a plain counter.
    static std::int64_t index;

    // Takes the next uid and the current time in whole seconds.
    EventModel(std::string const& title, bool isError, bool isImportant);

    std::int64_t uid;
    TimePoint time;
    std::string title;
    bool isError;
    bool isImportant;
};
