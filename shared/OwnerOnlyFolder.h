#pragma once

#include <QString>

// Folders that hold what only their owner may read (logs, the desktop program's lock and socket).
class OwnerOnlyFolder
{
public:
    // True when `folder` is a real folder (not a link) of this process's user that only the user
    // may enter; one found wider is brought back to 0700 first. Works through a descriptor of the
    // folder itself, so a link put in its place is never followed and another user's folder is left
    // as it is.
    static bool tighten(QString const& folder);

    // True when `folder` is a real folder (not a link) of this process's user that the user may
    // read, write and enter and nobody else may. Changes nothing: for folders that belong to the
    // session, not to this program.
    static bool isPrivate(QString const& folder);
};
