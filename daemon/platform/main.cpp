// lumatreld: the VPN service.
#include "Crypto.h"
#include "Daemon.h"
#include "LoggerManager.h"
#include "ServiceExitCode.h"
#include "engine/ManagementSession.h"
#include "session/SessionThreads.h"

#include <LumatrelBuildSettings.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The test switches end the program before anything is initialised, created or logged.
bool hasTestSwitch(int argc, char** argv)
{
    for (int index = 0; index < argc; ++index) {
        for (char const* testSwitch : { "--noop", "--gtest_list_tests", "--list_content" }) {
            if (std::strcmp(argv[index], testSwitch) == 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (hasTestSwitch(argc, argv)) {
        return 0;
    }
    Crypto::initialize();
    LoggerManager::fileName = QStringLiteral(LUMATREL_DAEMON_LOG_NAME);
    QCoreApplication::setApplicationName(QStringLiteral(LUMATREL_PRODUCT_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral(LUMATREL_WEB_DOMAIN));

    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    auto daemon = std::make_unique<Daemon>(argc, argv);
    int const exitCode = ServiceExitCode::fromResult(daemon->exec(), arguments);
    // Destroying the application object destroys the dispatcher, which ends a running session.
    daemon.reset();
    // A session thread that ended its own session was left to finish alone; none may outlive
    // main, where the program's statics are destroyed under it.
    auto const bound = std::chrono::milliseconds(2 * lumatrel::engine::ManagementSession::terminateGraceMilliseconds);
    if (!SessionThreads::waitUntilNoneRun(bound)) {
        std::fprintf(stderr, "%s: session threads still running at exit\n", LUMATREL_DAEMON_LOG_NAME);
    }
    return exitCode;
}
