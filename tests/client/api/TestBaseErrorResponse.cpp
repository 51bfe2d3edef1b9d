/*
 * Checks that BaseErrorResponse::parse turns the "errors" array of a decoded reply into an ordered
 * list of distinct entries that carry both an error and a message, and that it stops at the
 * build's error bound. Each reply is written as JSON text and decoded through QJsonDocument into a
 * variant, as a reply would be. The result is then compared with an expected list. Two helpers
 * build long lists, with repeats and incomplete entries mixed in, so the bound can be tested.
 */
#include "api/BaseErrorResponse.h"

#include <LumatrelBuildSettings.h>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// Failed comparisons print the entries instead of raw bytes.
void PrintTo(BaseErrorResponse const& entry, std::ostream* stream)
{
    *stream << '(' << entry.error << ", " << entry.message << ')';
}

namespace {

using Errors = std::vector<BaseErrorResponse>;

// The bound comes from the build settings; the generated cases below use bound, bound + 1 and
// bound + 8 distinct entries.
int const bound = LUMATREL_REPLY_ERRORS_MAX_COUNT;

// An error list of count distinct entries, each given times times in a row and followed by one that
// has no message.
QByteArray manyErrors(int count, int times)
{
    QByteArray reply = R"({"errors": [)";
    for (int index = 0; index < count; ++index) {
        for (int time = 0; time < times; ++time) {
            // For index 2 and times 2 this appends two copies of {"error": "e2", "message":
            // "refused"}, each ending in a comma.
            reply += QByteArray(R"({"error": "e)") + QByteArray::number(index) + R"(", "message": "refused"},)";
        }
        reply += R"({"error": "incomplete"},)";
    }
    // Drops the comma after the last entry so the array is valid JSON; this needs count above
    // zero, or it would remove the opening bracket.
    reply.chop(1);
    return reply + "]}";
}

// Builds e0 to e(count - 1), each with message "refused", which is exactly what manyErrors should
// reduce to once repeats and message-less entries are dropped.
Errors firstErrors(int count)
{
    Errors errors;
    for (int index = 0; index < count; ++index) {
        errors.emplace_back("e" + std::to_string(index), "refused");
    }
    return errors;
}

} // namespace

TEST(BaseErrorResponse, KeepsDistinctCompleteEntriesInOrder)
{
    struct Case
    {
        QByteArray reply;
        Errors expected;
    };
    // Anything under "errors" other than an array yields nothing, and repeats are judged on the
    // error and message pair. Numbers and booleans become text, while object values, empty errors
    // and non-object items are dropped.
    Case const cases[] = {
        { R"({})", {} },
        { R"({"errors": {"error": "a", "message": "b"}})", {} },
        { R"({"errors": "denied"})", {} },
        { R"({"errors": null})", {} },
        { R"({"errors": []})", {} },
        { R"({"errors": [{"error": "e1", "message": "first"}, {"error": "e2", "message": "second"}]})",
            { { "e1", "first" }, { "e2", "second" } } },
        { R"({"errors": [{"error": "e1", "message": "same"}, {"error": "e1", "message": "same"}]})",
            { { "e1", "same" } } },
        { R"({"errors": [{"error": "e1", "message": "same"}, {"error": "e2", "message": "same"}]})",
            { { "e1", "same" }, { "e2", "same" } } },
        { R"({"errors": [{"error": "e1", "message": "a"}, {"error": "e2", "message": "b"}, {"error": "e1", "message": "a"}]})",
            { { "e1", "a" }, { "e2", "b" } } },
        // Pairs whose texts run together alike are still two.
        { R"({"errors": [{"error": "ab", "message": "c"}, {"error": "a", "message": "bc"}, {"error": "ab", "message": "c"}]})",
            { { "ab", "c" }, { "a", "bc" } } },
        { R"({"errors": [{"message": "only a message"}, {"error": "only an error"}, {"error": "", "message": "x"}]})",
            {} },
        { R"({"errors": [{"error": 401, "message": true}, "not an object", 7]})", { { "401", "true" } } },
        { R"({"errors": [{"error": {"nested": 1}, "message": "object error"}]})", {} },
        { manyErrors(bound, 1), firstErrors(bound) },
        // Only the first entries are kept; repeats and incomplete entries do not count against them.
        { manyErrors(bound + 1, 1), firstErrors(bound) },
        { manyErrors(bound + 8, 3), firstErrors(bound) },
    };
    for (auto const& row : cases) {
        // Only the first 200 bytes of the reply are printed, so the long generated replies keep
        // failure output readable.
        EXPECT_EQ(BaseErrorResponse::parse(QJsonDocument::fromJson(row.reply).toVariant()), row.expected)
            << row.reply.left(200).constData();
    }
    // A null variant, with no object at all, also gives an empty list.
    EXPECT_TRUE(BaseErrorResponse::parse(QVariant()).empty());
    // Equality takes the message into account as well as the error.
    EXPECT_NE(BaseErrorResponse("a", "b"), BaseErrorResponse("a", "c"));
}
