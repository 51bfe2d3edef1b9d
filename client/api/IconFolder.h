#pragma once

#include <QSet>
#include <QString>

// The application-data folder that platform-link icons are kept in. Each icon file in it is named
// "{uuid}.suffix" by the request that downloaded it (a download's temporary file adds a suffix of its
// own); the program's logs and its private runtime folder may share the folder, so nothing else in it
// is ever removed.
class IconFolder
{
public:
    static QString path();
    // Whether the file lies directly in the icon folder.
    static bool holds(QString const& file);
    // Removes every icon file of the folder whose name is not among these: what a run left behind when
    // it ended before its list was stored. Only regular files, never what a link points to.
    static void removeIconFilesOtherThan(QSet<QString> const& keptNames);
};
