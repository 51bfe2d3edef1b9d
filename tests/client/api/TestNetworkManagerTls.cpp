// TLS against the stand-in: an unknown authority is never accepted, and a trusted one is. One
// program of its own, since trusting the test authority changes this process's defaults.
#include "ApiTestSupport.h"
#include "StandinAccountService.h"
#include "api/NetworkManager.h"
#include "api/NetworkRequest.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using ApiTestSupport::waitFor;

TEST(NetworkManagerTls, AnUntrustedCertificateFailsOnceAndATrustedOneSucceeds)
{
    StandinAccountService::Options options;
    options.tls = true;
    StandinAccountService standin(options);
    ASSERT_TRUE(standin.isRunning());
    ASSERT_TRUE(standin.apiBase.startsWith("https://127.0.0.1:"));
    NetworkManager manager;

    auto* untrusted
        = NetworkRequest::post(&manager, "Untrusted", QUrl(standin.serviceBase + "/provision"), {}, {}, &manager);
    QSignalSpy untrustedFailed(untrusted, &NetworkRequest::failed);
    ASSERT_TRUE(waitFor([&] { return untrustedFailed.count() == 1; }));
    EXPECT_EQ(untrustedFailed[0][0].toString(), "SSL handshake failed");
    // The handshake fails before any request reaches the server, and nothing tries again.
    QTest::qWait(1500);
    EXPECT_EQ(standin.log().size(), 0);

    ASSERT_TRUE(standin.trustCertificateAuthority());
    // A fresh manager: Qt keeps the connection to a host, with the SSL configuration it began with.
    NetworkManager trustingManager;
    for (QString const& base :
        { standin.serviceBase, QString(standin.serviceBase).replace("127.0.0.1", "localhost") }) {
        auto* trusted
            = NetworkRequest::post(&trustingManager, "Trusted", QUrl(base + "/provision"), {}, {}, &trustingManager);
        QSignalSpy completed(trusted, &NetworkRequest::completed);
        ASSERT_TRUE(waitFor([&] { return completed.count() == 1; })) << base.toStdString();
        EXPECT_EQ(completed[0][0].toMap().value("status").toString(), "enabled");
    }
}
