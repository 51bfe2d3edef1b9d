#include "BaseErrorResponse.h"

#include "RepeatedPairs.h"
#include "ReplyErrors.h"

#include <LumatrelBuildSettings.h>
#include <QVariantList>
#include <QVariantMap>
#include <utility>

namespace {

std::size_t const maxCount = LUMATREL_REPLY_ERRORS_MAX_COUNT;

} // namespace

BaseErrorResponse::BaseErrorResponse(std::string error, std::string message)
    : error(std::move(error))
    , message(std::move(message))
{
}

std::vector<BaseErrorResponse> BaseErrorResponse::parse(QVariant const& reply)
{
    // Unlike the account, recovery and connect requests, an entry counts only with both texts, and
    // only once; a list without such an entry is no refusal. No refusal needs more than its first
    // entries, and the rest of a list of a hundred thousand is not even read.
    std::vector<BaseErrorResponse> result;
    RepeatedPairs seen;
    // Read through a const list: a list that is not would copy all its entries before the first.
    QVariantList const entries = ReplyErrors::entries(reply.toMap());
    for (auto const& item : entries) {
        QVariantMap const entry = item.toMap();
        BaseErrorResponse response(entry.value(QStringLiteral("error")).toString().toStdString(),
            entry.value(QStringLiteral("message")).toString().toStdString());
        if (response.error.empty() || response.message.empty()) {
            continue;
        }
        if (seen.isFirst(response.error, response.message)) {
            result.push_back(std::move(response));
            if (result.size() == maxCount) {
                break;
            }
        }
    }
    return result;
}

bool operator==(BaseErrorResponse const& left, BaseErrorResponse const& right)
{
    return left.error == right.error && left.message == right.message;
}

bool operator!=(BaseErrorResponse const& left, BaseErrorResponse const& right)
{
    return !(left == right);
}
