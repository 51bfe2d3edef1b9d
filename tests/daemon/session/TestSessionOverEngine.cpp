// The service's chain over the real engine and client adapter, with a stand-in openvpn program
// that plays a scripted management conversation: the address the engine reports reaches the
// server-address finder, the library's events and errors arrive as the client should hear them.
#include "ServiceChain.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The credentials and the profile the stand-in program expects; its remote host names the script.
std::string const username = "fake-user";
std::string const password = "pa ss\"w\\ord";

std::string profileFor(std::string const& script)
{
    return "client\ndev tun\nproto udp\nremote " + script + ".test 1194\nauth-user-pass\n<ca>\nCA\n</ca>\n";
}

class SessionOverEngine : public ::testing::Test
{
protected:
    OpenVPNHandler::ClientFactory factory()
    {
        return OpenVPNHandler::engineClientFactory({ FAKE_OPENVPN, runtime.path().toStdString() });
    }

    // Whether the words come in this order, others allowed in between.
    static bool inOrder(QStringList const& heard, QStringList const& words)
    {
        int position = 0;
        for (auto const& word : words) {
            position = heard.indexOf(word, position);
            if (position < 0) {
                return false;
            }
            ++position;
        }
        return true;
    }

    QTemporaryDir runtime;
    ServiceChain chain { factory(), std::chrono::steady_clock::now, 200ms, 100ms };
};

TEST_F(SessionOverEngine, AGoodSessionReportsItsAddressTrafficAndEnd)
{
    chain.connect(profileFor("good"), username, password);
    // The program counts 1000 bytes in and 400 out; the reports add up to that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain.traffic() == std::make_pair(1000ULL, 400ULL); }, 20000))
        << chain.said();
    EXPECT_TRUE(inOrder(chain.heard,
        { "connecting", ServiceChain::message(VPNNotification::Resolving), "address 192.0.2.7", "connected" }))
        << chain.said();
    EXPECT_LT(chain.heard.indexOf("connected"), chain.heard.indexOf(QRegularExpression("traffic .*")));
    EXPECT_EQ(chain.heard.count("connecting"), 1) << chain.said();
    EXPECT_TRUE(chain.heard.filter("error").isEmpty()) << chain.said();

    chain.disconnect();
    ASSERT_TRUE(chain.waitToHearLast("disconnected")) << chain.said();
    chain.drain();
    QTest::qWait(50);
    EXPECT_TRUE(inOrder(chain.heard, { "connected", "disconnecting", "disconnected" })) << chain.said();
    EXPECT_EQ(chain.heard.count("disconnected"), 1) << chain.said();
}

// Only the engine's own connecting line names the server's address: the server's words reach the
// finder too (log lines, information messages, a refusal's reason), however much they look like it.
// A temporary refusal is no verdict on the credentials: the program tries again and connects.
TEST_F(SessionOverEngine, TheServersOwnWordsNeverNameItsAddress)
{
    chain.connect(profileFor("mimic"), username, password);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain.heard.contains("connected"); }, 20000)) << chain.said();
    chain.disconnect();
    ASSERT_TRUE(chain.waitToHearLast("disconnected")) << chain.said();
    chain.drain();
    QCoreApplication::processEvents();
    QStringList addresses = chain.heard.filter(QRegularExpression("^address "));
    EXPECT_FALSE(addresses.isEmpty()) << chain.said();
    addresses.removeDuplicates();
    EXPECT_EQ(addresses, QStringList { "address 192.0.2.7" }) << chain.said();
    EXPECT_TRUE(chain.heard.filter("error").isEmpty()) << chain.said();
}

TEST_F(SessionOverEngine, RefusedCredentialsEndTheSessionWithTheAuthenticationError)
{
    chain.connect(profileFor("good"), username, "wrong");
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain.heard.contains("disconnected"); }, 20000)) << chain.said();
    chain.drain();
    QTest::qWait(50);
    EXPECT_TRUE(inOrder(
        chain.heard, { "connecting", ServiceChain::error(VPNNotification::CredentialsRefused), "disconnected" }))
        << chain.said();
    EXPECT_EQ(chain.heard.count("disconnected"), 1) << chain.said();
    EXPECT_FALSE(chain.heard.contains("connected")) << chain.said();
    // The program's own end may overtake the disconnect command that the error causes; the
    // filter's announcement of it then comes last, and the dispatcher, which has released the
    // engine on "disconnected", drops it.
    QStringList const after = chain.heard.mid(chain.heard.indexOf("disconnected") + 1);
    EXPECT_TRUE(after.isEmpty() || after == QStringList { "disconnecting" }) << chain.said();
}

TEST_F(SessionOverEngine, AProgramKilledWhileConnectingIsAFailedConnectNotAPlainDisconnect)
{
    chain.connect(profileFor("dies"), username, password);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain.heard.contains("disconnected"); }, 20000)) << chain.said();
    chain.drain();
    QCoreApplication::processEvents(); // delivers what the drained walks raised
    // The error comes before the end, while the filter still lets errors through.
    EXPECT_TRUE(inOrder(chain.heard,
        { "connecting", ServiceChain::message(VPNNotification::Waiting),
            ServiceChain::error(VPNNotification::ConnectionFailed), "disconnected" }))
        << chain.said();
    EXPECT_EQ(chain.heard.count("disconnected"), 1) << chain.said();
    EXPECT_FALSE(chain.heard.contains("connected")) << chain.said();
    // As with refused credentials, the program's end may overtake the disconnect command the error causes.
    QStringList const after = chain.heard.mid(chain.heard.indexOf("disconnected") + 1);
    EXPECT_TRUE(after.isEmpty() || after == QStringList { "disconnecting" }) << chain.said();
    EXPECT_TRUE(QDir(runtime.path()).isEmpty());
}

TEST_F(SessionOverEngine, AProfileOutsideTheAllowListIsRefusedBeforeAnyProgramRuns)
{
    chain.connect(profileFor("good") + "script-security 2\nup /bin/sh\n", username, password);
    ASSERT_TRUE(chain.waitToHearLast("disconnected")) << chain.said();
    EXPECT_EQ(chain.said(), "connecting, error 3, disconnecting, disconnected");
    EXPECT_TRUE(QDir(runtime.path()).isEmpty());
}

} // namespace
