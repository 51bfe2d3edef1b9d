#pragma once

// A settings file in a fresh temporary folder, opened and reopened like successive runs of the
// application. Never the user's own settings file.

#include "store/SettingsManager.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("Lumatrel.conf");
    }

    // The file this user's application would use; no test may open it.
    static QString usersOwnFile()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/Lumatrel/Lumatrel.conf");
    }

    std::unique_ptr<SettingsManager> open()
    {
        auto store = std::make_unique<SettingsManager>(path);
        EXPECT_EQ(store->fileName(), path);
        EXPECT_NE(store->fileName(), usersOwnFile());
        return store;
    }

    // Plain access to the file, as another program (or an older version) would have it.
    std::unique_ptr<QSettings> openRaw() { return std::make_unique<QSettings>(path, QSettings::IniFormat); }

    QTemporaryDir folder;
    QString path;
};

// A store whose encryption fails on demand, as it would when the system's random source or memory
// gives out: nothing may be lost or announced then.
class FailingEncryptionStore : public SettingsManager
{
public:
    using SettingsManager::SettingsManager;
    bool failing = false;

protected:
    bool encryptRecord(QString const& hint, QString const& text, QByteArray& envelope) override
    {
        return !failing && SettingsManager::encryptRecord(hint, text, envelope);
    }
};
