#pragma once

// A fixture for the tests of the backend requests: the suite's stand-in for both backend hosts on
// loopback, emptied before each test, the request addresses pointed at it, a network manager and a settings store in a
// temporary folder.

#include "ApiTestSupport.h"
#include "StandinAccountService.h"
#include "api/BackendUrls.h"
#include "api/NetworkManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

class StandinRequestFixture : public StandinFixture
{
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        BackendUrls::setBasesForTesting(standin.apiBase, standin.serviceBase);
    }

    void TearDown() override { BackendUrls::setBasesForTesting(QString(), QString()); }

    SettingsManager* store() { return settings.store.get(); }

    // One scripted 200 reply with this JSON object for a path of a host.
    bool reply(QString const& host, QString const& path, QByteArray const& json)
    {
        return standin.script(host, path, { StandinAccountService::json(200, QJsonDocument::fromJson(json).object()) });
    }

    NetworkManager manager;
    ApiTestSupport::TemporaryStore settings;
};
