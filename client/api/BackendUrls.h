#pragma once

#include <QString>
#include <QUrl>

// The addresses of the backend's two hosts: the account service's API host (sign-in, account,
// connect, notifications) and the second service host (provision, update, review, platform links).
// Their bases are build constants; every request address is a base followed by a path.
class BackendUrls
{
public:
    BackendUrls() = delete;

    static QUrl api(QString const& path);
    static QUrl service(QString const& path);

#ifdef LUMATREL_TEST_HOOKS
    // Test builds only: points both hosts at servers on this machine. Empty bases restore the
    // built-in ones. Never an environment variable: the forms carry the user's password.
    static void setBasesForTesting(QString const& apiBase, QString const& serviceBase);
#endif
};
