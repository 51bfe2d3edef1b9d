#pragma once

// The tray probe child: a copy of the program started with "--test-tray-icon" by the primary
// instance's window, which asks whether the desktop has a system tray and reports the answer over
// the command socket. Asking in a process of its own keeps the tray machinery out of the primary
// instance until the interface shows an icon.
class TrayProbe
{
public:
    // Reports once and returns the process's exit code (always 0: the report is all it does).
    // Crypto::initialize() must have run, since the report is an encrypted command.
    static int reportSystemTray(int& argc, char** argv);
};
