// The pipeline's texts come from the catalogues its classes are filed in: the layers' from
// "vpnlibrary", the client core's from "vpnclient", in Russian as in English.
#include "LayerTrace.h"
#include "api/NetworkManager.h"
#include "store/EventsListModel.h"
#include "store/SettingsManager.h"
#include "vpn/ClientImpl.h"
#include "vpn/DaemonConnection.h"
#include "vpn/DaemonVPNLayer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The first item is the language code used in the catalogue file names. The second is the layer's
// error text expected in that language.
class PipelineTranslationsTest : public ::testing::TestWithParam<std::pair<char const*, char const*>>
{
protected:
    // Both catalogues are loaded from Qt resources. A missing file fails the test here, before any
    // text is compared.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QString const language = QString::fromLatin1(GetParam().first);
        ASSERT_TRUE(library.load(QStringLiteral(":/vpnlibrary_%1.qm").arg(language)));
        ASSERT_TRUE(client.load(QStringLiteral(":/vpnclient_%1.qm").arg(language)));
        QCoreApplication::installTranslator(&library);
        QCoreApplication::installTranslator(&client);
    }

    // The translators are removed in reverse order of installation, so later tests in the process
    // see untranslated text.
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&client);
        QCoreApplication::removeTranslator(&library);
    }

    QTemporaryDir folder;
    QTranslator library;
    QTranslator client;
};

TEST_P(PipelineTranslationsTest, LayerAndClientCoreTexts)
{
    QObject owner;
    SettingsManager settings(folder.filePath(QStringLiteral("Lumatrel.conf")));
    // The suffix is private to this test; disconnecting through it makes the layer report one
    // error with the translated text, prefixed "error " by the trace.
    auto* connection = new DaemonConnection(QStringLiteral(".translations-test"), &owner);
    auto* layer = new DaemonVPNLayer(connection, &settings, &owner);
    LayerTrace trace(layer);
    layer->disconnectFromVPN();
    EXPECT_EQ(trace.take(), QStringList({ QStringLiteral("error ") + QString::fromUtf8(GetParam().second) }));

    NetworkManager network;
    EventsListModel events;
    ClientImpl core(QStringLiteral(".translations-test"), &network, &settings, &events);
    QSignalSpy errors(&core, &ClientImpl::errorOccurred);
    // With no active configuration stored in the fresh settings, the client core raises exactly
    // one errorOccurred signal.
    core.connectToVPN();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(),
        QString::fromUtf8(GetParam().first) == QStringLiteral("ru")
            ? QString::fromUtf8("Нет активной VPN-конфигурации")
            : QStringLiteral("There is no active VPN configuration"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PipelineTranslationsTest,
    ::testing::Values(std::make_pair("en", "Cannot connect to the local service"),
        std::make_pair("ru", "Не удаётся соединиться с сервисом")));

} // namespace
