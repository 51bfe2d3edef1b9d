// The desktop program for the tests that run it as a process: the same entry as lumatrel, with
// the backend's hosts, the service socket and the log folder taken from the environment so that
// the program talks only to the test's stand-ins and writes only into the test's folders. It
// refuses to run without them.
#include "LoggerManager.h"
#include "api/BackendUrls.h"
#include "app/ProgramEntry.h"

int main(int argc, char** argv)
{
    const QString apiBase = qEnvironmentVariable("LUMATREL_TEST_API_BASE");
    const QString serviceBase = qEnvironmentVariable("LUMATREL_TEST_SERVICE_BASE");
    const QString serviceName = qEnvironmentVariable("LUMATREL_TEST_SERVICE_NAME");
    const QString logFolder = qEnvironmentVariable("LUMATREL_TEST_LOG_FOLDER");
    if (apiBase.isEmpty() || serviceBase.isEmpty() || serviceName.isEmpty() || logFolder.isEmpty()) {
        return 2;
    }
    BackendUrls::setBasesForTesting(apiBase, serviceBase);
    LoggerManager::setFolderOverride(logFolder);
    return ProgramEntry::main(argc, argv, serviceName);
}
