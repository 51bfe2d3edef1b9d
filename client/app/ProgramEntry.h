#pragma once

#include <QString>

// What `main` of the desktop program does. One process is one of four things: nothing at all
// (the test switches), the tray probe that answers the running instance, a second start that
// raises the running instance's window (and ends with an error when it cannot), or the primary
// instance with the whole interface, which a second start becomes when the running one ends
// before it could be reached.
class ProgramEntry
{
public:
    // `serviceName` is appended to the service socket's path; the program passes none, tests pass
    // their own so that they never reach an installed service.
    static int main(int argc, char** argv, const QString& serviceName = QString());
};
