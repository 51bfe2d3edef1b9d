// Runs GoogleTest inside a QApplication on the offscreen platform, with HOME, the XDG folders and
// the temporary folder pointed into a fresh private folder, so the desktop program's classes never
// reach the user's settings, runtime folder, command socket or single-instance guard.
#include "Crypto.h"
#include "LoggerManager.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        return 1;
    }
    const QDir root(home.path());
    for (const char* folder : { "runtime", "config", "data", "cache", "tmp", "logs" }) {
        root.mkpath(QString::fromLatin1(folder));
    }
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")).toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("TMPDIR", root.filePath(QStringLiteral("tmp")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");

    QApplication application(argc, argv);
    LoggerManager::fileName = QStringLiteral("test");
    LoggerManager::setFolderOverride(root.filePath(QStringLiteral("logs")));
    Crypto::initialize();

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
