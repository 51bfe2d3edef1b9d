/*
 * Keeps a zero result, turns a failed stop or uninstall into 0, and passes every other result
 * through unchanged.
 */
#include "ServiceExitCode.h"

#include "QDaemonApplication.h"

int ServiceExitCode::fromResult(int result, QStringList const& arguments)
{
    if (result == 0) {
        return 0;
    }
    QStringList const switches = arguments.mid(1);
    if (switches.contains(QDaemonApplication::stopSwitch) || switches.contains(QDaemonApplication::uninstallSwitch)) {
        return 0;
    }
    return result;
}
