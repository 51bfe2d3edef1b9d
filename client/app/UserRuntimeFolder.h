#pragma once

#include <QString>

// The folder where this user's processes of the desktop program meet: the command socket and the
// single-instance lock live there. Only the user may enter it, so no other user can take either
// name first.
//
// It is the session's runtime folder (XDG_RUNTIME_DIR) when that is a real folder of this user's
// alone. Without one, or when it is not usable, it is a private folder in the user's
// application-data folder, never Qt's stand-in under the temporary folder: that one moves with
// TMPDIR, so two starts of one user could miss each other, and another user can create its name
// first.
class UserRuntimeFolder
{
public:
    // The folder, made when needed; empty when there is none that only this user can enter.
    static QString path();

    // A path inside the folder; empty when there is no folder.
    static QString filePath(QString const& name);
};
