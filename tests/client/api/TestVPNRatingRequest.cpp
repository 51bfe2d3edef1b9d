/*
 * Checks the form a VPNRatingRequest posts to "/review", and that the request's outcome does not
 * depend on the reply's body. The fixture's rate helper builds one request and runs it. It waits
 * until exactly one of the completed or failed signals has fired. It then keeps only the fields of
 * the last recorded "/review" request that are not among the common ones, so each case compares
 * just what the rating adds.
 */
#include "StandinRequestFixture.h"
#include "api/VPNRatingRequest.h"

#include <QSignalSpy>

using ApiTestSupport::waitFor;
using Standin = StandinAccountService;

namespace {

class VPNRatingRequestTest : public StandinRequestFixture
{
protected:
    // Sends one rating and gives the fields it carried besides the common ones.
    Standin::Fields rate(int rating, QString const& message, bool* completed = nullptr)
    {
        VPNRatingRequest request(&manager, store(), "demo-1", "10.8.0.1", rating, message);
        QSignalSpy done(&request, &VPNRatingRequest::completed);
        QSignalSpy failed(&request, &VPNRatingRequest::failed);
        request.execute();
        // The condition asks for exactly one signal in total; the caller then learns only whether
        // that one was completed.
        EXPECT_TRUE(waitFor([&] { return done.count() + failed.count() == 1; }));
        if (completed) {
            *completed = done.count() == 1;
        }
        auto const sent = standin.requests("/review");
        Standin::Fields own;
        // If nothing reached "/review", an empty list comes back, so the comparison in the test
        // fails instead of calling last() on an empty list.
        if (sent.isEmpty()) {
            return own;
        }
        for (auto const& field : Standin::fields(sent.last())) {
            if (!commonFields.contains(field.first)) {
                own << field;
            }
        }
        return own;
    }

    // Fields with these names are dropped from every request by rate, whatever their values.
    QStringList const commonFields { "deviceid", "language", "platform", "provider", "subplatform", "version" };
};

} // namespace

// A null message sends no message field, while a single blank is sent as it is. A text holding &,
// %, + and = arrives with those characters unchanged.
TEST_F(VPNRatingRequestTest, TheFormCarriesTheVerdictAndAnyComment)
{
    struct Case
    {
        char const* name;
        int rating;
        QString message;
        Standin::Fields fields;
    } const cases[] = {
        { "good, no comment", 1, QString(),
            { { "configuration", "demo-1" }, { "ipaddress", "10.8.0.1" }, { "rating", "1" } } },
        { "bad, one blank", 0, " ",
            { { "configuration", "demo-1" }, { "ipaddress", "10.8.0.1" }, { "message", " " }, { "rating", "0" } } },
        { "a comment with form characters", 0, "slow & 50% loss + drops = bad",
            { { "configuration", "demo-1" }, { "ipaddress", "10.8.0.1" },
                { "message", "slow & 50% loss + drops = bad" }, { "rating", "0" } } },
    };
    for (auto const& row : cases) {
        bool completed = false;
        EXPECT_EQ(rate(row.rating, row.message, &completed), row.fields) << row.name;
        EXPECT_TRUE(completed) << row.name;
    }
}

TEST_F(VPNRatingRequestTest, TheReplysContentIsNotExamined)
{
    // An errors list in the body of a scripted reply still ends in completed.
    ASSERT_TRUE(reply("service", "/review", R"({"errors": [{"error": "bad", "message": "Refused"}]})"));
    bool completed = false;
    rate(1, QString(), &completed);
    EXPECT_TRUE(completed);

    // A reply of status 200 whose body is a JSON array instead ends in failed.
    ASSERT_TRUE(standin.script("service", "/review", { Standin::body(200, "[]") }));
    rate(1, QString(), &completed);
    EXPECT_FALSE(completed);
}
