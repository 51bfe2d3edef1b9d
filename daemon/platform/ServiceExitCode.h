// The service's exit code from the result of its platform loop.
#pragma once

#include <QStringList>

class ServiceExitCode
{
public:
    // Stopping or uninstalling a service that is not running or not installed is no failure for
    // the caller (a package removal script, for example): with "--stop" or "--uninstall" among the
    // arguments after the program path, a failed result still exits with 0.
    static int fromResult(int result, QStringList const& arguments);
};
