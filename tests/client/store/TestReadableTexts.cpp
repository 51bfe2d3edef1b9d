// Texts from the account service that people read: the window lays out an unbroken word in time that
// grows with the square of its length, so every such text is cut to what a person reads, both when a
// reply builds a record and when a record kept by an earlier version is read back.
#include "StoreTestSupport.h"
#include "models/AccountSubscriptionModel.h"
#include "models/ConfigurationModel.h"
#include "models/ReadableText.h"
#include "store/NotificationModel.h"
#include "store/PlatformLinkModel.h"

#include <LumatrelBuildSettings.h>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>

using namespace StoreTestSupport;

namespace {

int const shortBound = LUMATREL_SHORT_TEXT_MAX_LENGTH;
int const longBound = LUMATREL_LONG_TEXT_MAX_LENGTH;
QChar const ellipsis(0x2026);

std::string word(int length)
{
    return std::string(static_cast<std::size_t>(length), 'w');
}

// The text as people see it: its length in characters and whether it was cut.
void expectCutTo(std::string const& text, int bound)
{
    QString const shown = QString::fromStdString(text);
    EXPECT_EQ(shown.size(), bound);
    EXPECT_TRUE(shown.endsWith(ellipsis));
}

} // namespace

TEST(ReadableText, CutsOnlyPastItsBoundAndNeverInsideACharacter)
{
    QString const pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    struct Case
    {
        char const* name;
        QString text;
        QString expected;
    };
    QString const atBound(shortBound, QLatin1Char('a'));
    QString const pastBound = atBound + QLatin1Char('b');
    // A character of two units whose second unit would be the last one kept goes as a whole.
    QString const pairAtTheCut = QString(shortBound - 2, QLatin1Char('a')) + pair + QStringLiteral("tail");
    // Characters people see as one but written as several code points go as a whole too: a flag is two
    // regional indicators (two units each), paired from the start of their run.
    auto const as = [](int count) { return QString(count, QLatin1Char('a')); };
    QString const germany = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    QString const france = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
    QString const accented = QString::fromUtf8("e\xCC\x81"); // e and a combining acute accent
    // A character of a thousand combining marks goes as a whole after other characters; alone, it has
    // no boundary to cut at and is cut between code points, as the bound must hold.
    QString const marks = QStringLiteral("e") + QString(1000, QChar(0x0301));
    Case const cases[] = {
        { "empty", QString(), QString() },
        { "short", QStringLiteral("Premium"), QStringLiteral("Premium") },
        { "exactly the bound", atBound, atBound },
        { "one past the bound", pastBound, atBound.left(shortBound - 1) + ellipsis },
        { "a pair across the cut", pairAtTheCut, as(shortBound - 2) + ellipsis },
        { "a flag across the cut", as(shortBound - 3) + germany + QStringLiteral("tail"),
            as(shortBound - 3) + ellipsis },
        { "the second of two flags across the cut", as(shortBound - 7) + germany + france + QStringLiteral("tail"),
            as(shortBound - 7) + germany + ellipsis },
        { "an accent across the cut", as(shortBound - 2) + accented + QStringLiteral("tail"),
            as(shortBound - 2) + ellipsis },
        { "an accented letter before the cut", as(shortBound - 3) + accented + QStringLiteral("tail"),
            as(shortBound - 3) + accented + ellipsis },
        { "one character of many marks", marks, marks.left(shortBound - 1) + ellipsis },
        { "many marks after a word", as(3) + marks, as(3) + ellipsis },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadableText::shortText(row.text), row.expected);
        EXPECT_EQ(ReadableText::shortText(row.text.toStdString()), row.expected.toStdString());
        // A text that was cut once stays as it is when it is read back.
        EXPECT_EQ(ReadableText::shortText(row.expected), row.expected);
    }
    // Multi-byte characters count as characters, not bytes.
    std::string const letters = QString(shortBound, QChar(0x0416)).toStdString();
    EXPECT_EQ(ReadableText::shortText(letters), letters);
    EXPECT_EQ(ReadableText::longText(QString(longBound + 1, QLatin1Char('m'))).size(), longBound);
    EXPECT_EQ(ReadableText::longText(QString(longBound, QLatin1Char('m'))).size(), longBound);
}

// Each record, built by create as a reply builds it, and read back from the form an earlier version
// stored in full.
TEST(ReadableText, RecordsKeepTheirTextsCut)
{
    using Check = std::function<void(bool fromStore)>;
    // Stored in full by an earlier version, and built from a reply.
    std::vector<NotificationActionModel> const storedActions { NotificationActionModel(word(1000), "close") };
    std::vector<NotificationActionModel> const repliedActions { *NotificationActionModel::create(word(1000), "close") };
    struct Case
    {
        char const* name;
        Check check;
    };
    Case const cases[] = {
        { "notification",
            [&](bool fromStore) {
                auto const notification = fromStore
                    ? NotificationModel::deserialize(NotificationModel("n-1", false, sampleTime(), sampleTime(),
                        sampleTime(), word(1000), word(1000000), storedActions)
                                                         .serialize())
                    : NotificationModel::create("n-1", false, sampleTime(), sampleTime(), sampleTime(), word(1000),
                        word(1000000), repliedActions);
                ASSERT_TRUE(notification);
                expectCutTo(notification->title, shortBound);
                expectCutTo(notification->message, longBound);
                ASSERT_EQ(notification->actions.size(), 1u);
                expectCutTo(notification->actions[0].title, shortBound);
            } },
        { "subscription",
            [&](bool fromStore) {
                auto const subscription = fromStore
                    ? AccountSubscriptionModel::deserialize(
                        AccountSubscriptionModel(true, word(100000), std::nullopt, std::nullopt, std::nullopt)
                            .serialize())
                    : AccountSubscriptionModel::create(true, word(100000), std::nullopt, std::nullopt, std::nullopt);
                ASSERT_TRUE(subscription);
                ASSERT_TRUE(subscription->subscriptionName);
                expectCutTo(*subscription->subscriptionName, shortBound);
            } },
        { "configuration and its tag",
            [&](bool fromStore) {
                ConfigurationOpenVPNModel const openvpn("client\n", std::nullopt, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt, ConfigurationOpenVPNFlags::None);
                std::vector<ConfigurationTagModel> const tags { ConfigurationTagModel(word(5000), "#112233") };
                auto const configuration = fromStore
                    ? ConfigurationModel::deserialize(
                        ConfigurationModel("c-1", word(5000), "nl", ConfigurationFlags::None, tags, openvpn)
                            .serialize())
                    : ConfigurationModel::create("c-1", word(5000), "nl", ConfigurationFlags::None,
                        { *ConfigurationTagModel::create(word(5000), "#112233") }, openvpn);
                ASSERT_TRUE(configuration);
                expectCutTo(configuration->name, shortBound);
                ASSERT_EQ(configuration->tags.size(), 1u);
                expectCutTo(configuration->tags[0].name, shortBound);
            } },
        { "platform link",
            [&](bool fromStore) {
                std::optional<std::string> const icon("https://lumatrel.com/icon.png");
                auto const link = fromStore
                    ? PlatformLinkModel::deserialize(
                        PlatformLinkModel(word(5000), icon, std::nullopt, "https://lumatrel.com").serialize())
                    : PlatformLinkModel::create(word(5000), icon, std::nullopt, "https://lumatrel.com");
                ASSERT_TRUE(link);
                expectCutTo(link->name, shortBound);
            } },
    };
    for (auto const& row : cases) {
        for (bool const fromStore : { false, true }) {
            SCOPED_TRACE(std::string(row.name) + (fromStore ? ", read back" : ", built"));
            row.check(fromStore);
        }
    }
}
