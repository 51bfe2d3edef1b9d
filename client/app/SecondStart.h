#pragma once

#include <QString>

class RunGuard;

// What a start does that finds the single-instance guard held: it hands its request for the
// window over to the holder. The holder takes the guard before it listens for commands, so right
// after its own start the request cannot be delivered yet; it is tried again until the time is up.
// A holder that ends meanwhile, even right after taking the request, leaves the guard to this
// start, which then runs as the primary instance.
class SecondStart
{
public:
    enum class Outcome
    {
        HandedOver,
        BecamePrimary,
        Failed
    };

    // How long to keep trying in all, and the pause between two tries that found nobody listening.
    static constexpr int handOverTimeoutMs = 5000;
    static constexpr int retryPauseMs = 100;

    // Needs an application object for its event loops. `name` ends the command socket's name, as
    // for ApplicationController.
    static Outcome handOver(RunGuard& guard, QString const& name);
};
