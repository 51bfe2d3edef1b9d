// The systemd unit that runs the service, and writing it where only root can change it.
#pragma once

#include <QString>

class ServiceUnitFile
{
public:
    // The unit text for the service program at the given absolute path.
    static QString text(QString const& executable);

    // True when only root can change the program at this path: the file and every folder above it
    // belong to root and nobody else may write them (a sticky folder such as /tmp is fine, since
    // others cannot rename what root owns in it). The unit runs the program as root at every boot,
    // so a program that another user can replace would hand them root.
    static bool isTrustedExecutable(QString const& path, QString* reason);

    // Writes the text atomically (a temporary file renamed over the target), mode 0644.
    static bool write(QString const& path, QString const& text, QString* error);
};
