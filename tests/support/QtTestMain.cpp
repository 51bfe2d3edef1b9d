// Runs GoogleTest inside a QCoreApplication, so tests can use signals, timers and local sockets.
// Every test program logs into a fresh temporary folder, never into the machine's log folders.
#include "Crypto.h"
#include "LoggerManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);

    QTemporaryDir logFolder;
    LoggerManager::fileName = QStringLiteral("test");
    LoggerManager::setFolderOverride(logFolder.path());
    Crypto::initialize();

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
