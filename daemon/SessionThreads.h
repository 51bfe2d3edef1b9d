// Counts the threads of the service's sessions (engine workers, connect and statistics threads),
// wherever they were started and whether or not somebody still joins them, so that the process
// can wait for the last of them before it exits: a thread still running when main returns meets
// the exit-time destruction of the program's statics.
#pragma once

#include <chrono>

class SessionThreads
{
public:
    // Counts the thread that creates it for as long as it lives; the first local of a thread's
    // function, so it ends after everything else the thread holds.
    class Member
    {
    public:
        Member();
        ~Member();
        Member(Member const&) = delete;
        Member& operator=(Member const&) = delete;
    };

    static int running();
    // Waits until no session thread runs or the bound has passed; true when none runs.
    static bool waitUntilNoneRun(std::chrono::milliseconds bound);
};
