#include "api/BaseErrorResponse.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <vector>

TEST(BaseErrorResponse, KeepsDistinctCompleteEntriesInOrder)
{
    using Errors = std::vector<BaseErrorResponse>;
    struct Case
    {
        char const* reply;
        Errors expected;
    };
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
    };
    for (auto const& row : cases) {
        EXPECT_EQ(BaseErrorResponse::parse(QJsonDocument::fromJson(row.reply).toVariant()), row.expected) << row.reply;
    }
    EXPECT_TRUE(BaseErrorResponse::parse(QVariant()).empty());
    EXPECT_NE(BaseErrorResponse("a", "b"), BaseErrorResponse("a", "c"));
}
