#pragma once

#include <QString>

// Frees the path of a local server that could not listen because something already sits there.
//
// The local server already replaces a file or a socket at its path; a directory (for instance one
// that another user made in /tmp) makes it fail. The path belongs to the service, so whatever sits
// there is removed. The service runs as root in a world-writable folder, so a directory is removed
// through descriptors without ever following a symbolic link out of it.
class SocketPathReclaimer
{
public:
    // True when the path was taken and has been freed; `description` says what was there.
    static bool reclaim(QString const& path, QString& description);
};
