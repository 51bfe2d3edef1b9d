#pragma once

// The client core with all five layers over a real service link, the stand-in account service and a
// settings file in a temporary folder: what a signed-in user's application holds. A test provides the
// service side (the stand-in service endpoint in the test process, or the real lumatreld).
#include "LinkTestSupport.h"
#include "QtTestPrinters.h"
#include "StandinAccountService.h"
#include "api/BackendUrls.h"
#include "api/NetworkManager.h"
#include "store/EventsListModel.h"
#include "store/SettingsManager.h"
#include "vpn/ClientImpl.h"

#include <QMetaEnum>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A client core whose clock a test moves, so connected time is counted without waiting.
class ClockedClientImpl : public ClientImpl
{
public:
    using ClientImpl::ClientImpl;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

protected:
    QDateTime currentTime() const override { return now; }
};

// Everything the client core announces, one line each, in order of emission.
class ClientTrace
{
public:
    explicit ClientTrace(ClientImpl* client)
    {
        auto name = [](ClientImpl::Status status) {
            return QString::fromLatin1(QMetaEnum::fromType<ClientImpl::Status>().valueToKey(status));
        };
        QObject::connect(client, &ClientImpl::statusChanged, &context,
            [this, name](ClientImpl::Status status, QString configuration) {
                lines << QStringLiteral("status %1 %2").arg(name(status), configuration).trimmed();
            });
        QObject::connect(client, &ClientImpl::vpnConnected, &context,
            [this](QString configuration) { lines << "vpnConnected " + configuration; });
        QObject::connect(client, &ClientImpl::vpnDisconnected, &context,
            [this](QString configuration) { lines << "vpnDisconnected " + configuration; });
        QObject::connect(client, &ClientImpl::errorOccurred, &context, [this](QString error, bool isAuth) {
            lines << QStringLiteral("errorOccurred %1%2").arg(error, isAuth ? QStringLiteral(" (auth)") : QString());
        });
        QObject::connect(client, &ClientImpl::accountIsInvalid, &context, [this] { lines << "accountIsInvalid"; });
        QObject::connect(client, &ClientImpl::vpnInformation, &context, [this](QString uid, QString address) {
            lines << QStringLiteral("vpnInformation %1 %2").arg(uid, address);
        });
        QObject::connect(client, &ClientImpl::showCustomError, &context,
            [this](QString title, QString message, QStringList titles, QStringList actions) {
                lines << QStringLiteral("showCustomError %1 | %2 | %3 | %4")
                             .arg(title, message, titles.join(QLatin1Char(',')), actions.join(QLatin1Char(',')));
            });
    }

    QStringList take()
    {
        QStringList taken = lines;
        lines.clear();
        return taken;
    }

    bool waitFor(QString const& line, int timeoutMs = 15000)
    {
        return LinkTestSupport::waitFor([&] { return lines.contains(line); }, timeoutMs);
    }

    QStringList lines;

private:
    QObject context;
};

// The rows of the event list, each as "plain", "error" or "important" with its text.
inline QStringList eventRows(EventsListModel const& events, int from = 0)
{
    QStringList rows;
    for (int row = from; row < events.rowCount(); ++row) {
        QModelIndex const index = events.index(row);
        QString const kind = events.data(index, EventsListModel::IsErrorRole).toBool() ? QStringLiteral("error")
            : events.data(index, EventsListModel::IsImportantRole).toBool()            ? QStringLiteral("important")
                                                                                       : QStringLiteral("plain");
        rows << kind + QStringLiteral(": ") + events.data(index, EventsListModel::TitleRole).toString();
    }
    return rows;
}

class ClientFixture : public StandinFixture
{
protected:
    static constexpr char const* profile = "client\ndev tun\nremote 127.0.0.1 1194\n";

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        BackendUrls::setBasesForTesting(standin.apiBase, standin.serviceBase);
        settings = new SettingsManager(folder.filePath(QStringLiteral("Lumatrel.conf")), &owner);
        events = new EventsListModel(&owner);
    }

    void TearDown() override
    {
        destroyClient();
        QTest::qWait(20);
        BackendUrls::setBasesForTesting({}, {});
    }

    // The configuration of the stand-in's update reply: the account's own OpenVPN credentials.
    static ConfigurationModel configuration(std::string const& uid, std::string const& name,
        std::string const& profileText = profile, std::optional<std::string> const& ca = std::string("TEST-CA"))
    {
        return ConfigurationModel(uid, name, "nl", ConfigurationFlags::ShowMember | ConfigurationFlags::ShowSubscriber,
            {},
            ConfigurationOpenVPNModel(profileText, ca, std::nullopt, std::nullopt, std::string("profile-user"),
                std::string("profile-pass"),
                ConfigurationOpenVPNFlags::IncludeAccountUsername | ConfigurationOpenVPNFlags::IncludeAccountPassword));
    }

    // The stand-in's demo account as its sign-in left it, with the OpenVPN credentials of the local
    // OpenVPN test server.
    static AccountModel demoAccount()
    {
        return AccountModel(
            AccountOnlineModel(AccountEmailInteractiveModel("demo@lumatrel.test", "demo-pass 1"), std::nullopt,
                AccountOpenVPNModel(
                    std::string("lumatrel-test"), std::string("se\"cr\\et pass"), std::nullopt, std::nullopt),
                std::nullopt));
    }

    // What sign-in, provisioning and the configuration update leave in the store.
    void signIn(std::vector<ConfigurationModel> const& configurations, bool killSwitch = true)
    {
        settings->storeProviderModel(ProviderModel::create("demo-node-1", "enabled"));
        settings->storeAccountModel(demoAccount());
        settings->storeConfigurationListModel(configurations);
        settings->storeSettingsModel(SettingsModel::create(configurations.front().uid, std::nullopt, killSwitch,
            SettingsModel::TimePoint(std::chrono::seconds(1772366400))));
    }

    // A new run of the application over the same settings file.
    void createClient(QString const& suffix)
    {
        destroyClient();
        client = new ClockedClientImpl(suffix, &network, settings, events, &owner);
        trace = std::make_unique<ClientTrace>(client);
    }

    void destroyClient()
    {
        trace.reset();
        delete client;
        client = nullptr;
    }

    bool waitForStatus(ClientImpl::Status status, int timeoutMs = 15000)
    {
        return LinkTestSupport::waitFor([&] { return client->getStatus() == status; }, timeoutMs);
    }

    std::optional<std::string> rememberedConfiguration()
    {
        auto const stored = settings->fetchSettingsModel();
        return stored ? stored->connectedConfiguration : std::nullopt;
    }

    QTemporaryDir folder;
    QObject owner;
    NetworkManager network;
    SettingsManager* settings = nullptr;
    EventsListModel* events = nullptr;
    ClockedClientImpl* client = nullptr;
    std::unique_ptr<ClientTrace> trace;
};
