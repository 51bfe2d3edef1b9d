// The service's exit code: a failed stop or uninstall still ends with 0, only for exact switches
// after the program path.
#include "ServiceExitCode.h"

#include <gtest/gtest.h>

namespace {

struct ExitCase
{
    // The result the application returned, which fromResult turns into the process's exit code.
    int result;
    // The whole argument list, the program path first.
    QStringList arguments;
    int exitCode;
};

TEST(ServiceExitCodeTest, FailedStopOrUninstallEndsWithZero)
{
    QString const program = QStringLiteral("/usr/sbin/lumatreld");
    // Only a nonzero result with --stop or --uninstall after the program path becomes 0, e.g. 3
    // with program --x=1 --stop gives 0; --stop as the first argument, --STOP, --stopx and stop
    // keep 1, and a result of 0 stays 0.
    ExitCase const cases[] = {
        { 1, { program, QStringLiteral("--stop") }, 0 },
        { 1, { program, QStringLiteral("--uninstall") }, 0 },
        { 3, { program, QStringLiteral("--x=1"), QStringLiteral("--stop") }, 0 },
        { 1, { program }, 1 },
        { 1, { program, QStringLiteral("--start") }, 1 },
        { 1, { program, QStringLiteral("--install") }, 1 },
        { 0, { program }, 0 },
        { 0, { program, QStringLiteral("--stop") }, 0 },
        { 1, { QStringLiteral("--stop") }, 1 },
        { 1, { QStringLiteral("--stop"), QStringLiteral("--start") }, 1 },
        { 1, { program, QStringLiteral("--stopx") }, 1 },
        { 1, { program, QStringLiteral("--STOP") }, 1 },
        { 1, { program, QStringLiteral("--Uninstall") }, 1 },
        { 1, { program, QStringLiteral("stop") }, 1 },
    };
    for (ExitCase const& row : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1: %2").arg(row.result).arg(row.arguments.join(QLatin1Char(' ')))));
        EXPECT_EQ(ServiceExitCode::fromResult(row.result, row.arguments), row.exitCode);
    }
}

} // namespace
