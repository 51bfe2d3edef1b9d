#pragma once

#include <QString>

class RunGuard;

// What a start does that finds the single-instance guard held: it hands its request for the
// window over to the holder. The holder takes the guard before it listens for commands, so right
// after its own start the request cannot be delivered yet; it is tried again until the time is up.
// A request counts as handed over once the holder answers that it took it. A holder that closes the
// connection unanswered is quitting (or is of an older version, which never answers): the start
// then sends nothing more and watches the guard, and runs as the primary instance once the guard is
// free; a holder that still has it when the time is up took the request, as an older version does.
class SecondStart
{
public:
    enum class Outcome
    {
        HandedOver,
        BecamePrimary,
        Failed
    };

    // How long to keep trying in all, and the pause between two tries of the guard or the channel.
    static constexpr int handOverTimeoutMs = 5000;
    static constexpr int retryPauseMs = 100;

    // Needs an application object for its event loops. `name` ends the command socket's name, as
    // for ApplicationController.
    static Outcome handOver(RunGuard& guard, QString const& name);
};
