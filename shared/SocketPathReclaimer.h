#pragma once

#include <QString>

// Frees the path of a local server that could not listen because something already sits there.
//
// The local server already replaces a file or a socket at its path; a directory (for instance one
// that another user made in /tmp) makes it fail. The path belongs to the service, so whatever sits
// there goes. A directory is first renamed aside under a random name in the same folder, which
// frees the path however deep the tree is and never follows a link; the tree is then removed as
// far as it can be, through descriptors, without following a symbolic link out of it.
class SocketPathReclaimer
{
public:
    // True when the path was taken and has been freed; `description` says what was there.
    static bool reclaim(QString const& path, QString& description);
};
