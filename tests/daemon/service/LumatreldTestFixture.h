// The fixture of the end-to-end tests of the built lumatreld: one OpenVPN testbed per test program
// (namespaces named after the program's own word and pid, so parallel runs never meet), the
// service in its client namespace, and clients on the real client endpoint.
#pragma once

#include "ClientEndpoint.h"
#include "NotificationTrace.h"
#include "OpenVPNConfigurationModel.h"
#include "OpenVPNTestbed.h"
#include "ServiceProcess.h"

#include <QDeadlineTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

class LumatreldTestFixture : public ::testing::Test
{
protected:
    static constexpr int sessionTimeoutMs = 30000;

    // word: a few letters naming the test program, the start of its testbed's and socket's names.
    static void setUpTestbed(QString const& word)
    {
        if (::geteuid() != 0) {
            return;
        }
        s_testbed = new OpenVPNTestbed(QStringLiteral("%1%2").arg(word).arg(::getpid()));
        s_suffix = QStringLiteral("-%1-%2").arg(word).arg(::getpid());
    }

    static void TearDownTestSuite()
    {
        delete s_testbed;
        s_testbed = nullptr;
    }

    void SetUp() override
    {
        if (!s_testbed || !s_testbed->isUp()) {
            GTEST_SKIP() << "needs root and network namespaces";
        }
    }

    void TearDown() override
    {
        m_clients.clear();
        if (m_service) {
            EXPECT_EQ(m_service->terminate(), 0) << qPrintable(m_service->output());
            m_service.reset();
        }
    }

    // runFolder: a folder of the test's own to serve as the service's /run; empty for a private tmpfs.
    void startService(QString const& language = QStringLiteral("C.UTF-8"), QString const& runFolder = QString())
    {
        m_service = std::make_unique<ServiceProcess>(s_testbed->clientNamespace(), s_suffix, language, runFolder);
        ASSERT_TRUE(m_service->waitUntilListening()) << qPrintable(m_service->output());
    }

    // A client on the real endpoint, with the trace of what it receives.
    struct Client
    {
        std::unique_ptr<ClientEndpoint> endpoint;
        std::unique_ptr<NotificationTrace> trace;
    };

    Client& addClient()
    {
        Client client;
        client.endpoint = std::make_unique<ClientEndpoint>(s_suffix);
        client.trace = std::make_unique<NotificationTrace>(client.endpoint.get());
        m_clients.push_back(std::move(client));
        return m_clients.back();
    }

    Client& connectedClient()
    {
        Client& client = addClient();
        EXPECT_EQ(client.trace->waitFor(QStringLiteral("READY"), sessionTimeoutMs), QStringLiteral("READY 2.21.0"));
        return client;
    }

    static OpenVPNConfigurationModel configuration(QString const& uid, QString const& profile,
        std::optional<std::string> const& password = s_testbed->password().toStdString())
    {
        return OpenVPNConfigurationModel(uid.toStdString(), ("Test server " + uid).toStdString(), profile.toStdString(),
            s_testbed->username().toStdString(), password);
    }

    bool hasTunnelDevice() const
    {
        return s_testbed->runInClient({ QStringLiteral("ip"), QStringLiteral("-o"), QStringLiteral("link") })
            .contains(QStringLiteral("tun"));
    }

    // Waits (running the event loop) until the service has no openvpn child and no tunnel device.
    bool waitUntilSessionGone(int timeoutMs = sessionTimeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (m_service->openvpnChildren().isEmpty() && !hasTunnelDevice()) {
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }

    static inline OpenVPNTestbed* s_testbed = nullptr;
    static inline QString s_suffix;
    std::unique_ptr<ServiceProcess> m_service;
    std::vector<Client> m_clients;
};
