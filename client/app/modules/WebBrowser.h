#pragma once

#include <QString>

// Opens pages in the user's default browser. Addresses come from the backend (refusals,
// notifications, platform links, upgrades, account pages) as well as from the build, and only
// absolute http and https addresses are handed to the desktop: anything else (a local file, a
// custom scheme that starts a program) is logged and dropped.
class WebBrowser
{
public:
    // True when the address was an absolute web address and was handed to the desktop.
    static bool open(const QString& address);
    static bool isWebAddress(const QString& address);
    // A page of the product web site, for example "/support"; the home page for an empty path.
    static QString sitePage(const QString& path = QString());
};
