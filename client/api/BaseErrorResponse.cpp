#include "BaseErrorResponse.h"

#include "RepeatedPairs.h"
#include "ReplyErrors.h"

#include <QVariantList>
#include <QVariantMap>
#include <utility>

BaseErrorResponse::BaseErrorResponse(std::string error, std::string message)
    : error(std::move(error))
    , message(std::move(message))
{
}

std::vector<BaseErrorResponse> BaseErrorResponse::parse(QVariant const& reply)
{
    // Unlike the account, recovery and connect requests, an entry counts only with both texts, and
    // only once; a list without such an entry is no refusal.
    std::vector<BaseErrorResponse> result;
    RepeatedPairs seen;
    for (auto const& item : ReplyErrors::entries(reply.toMap())) {
        QVariantMap const entry = item.toMap();
        BaseErrorResponse response(entry.value(QStringLiteral("error")).toString().toStdString(),
            entry.value(QStringLiteral("message")).toString().toStdString());
        if (response.error.empty() || response.message.empty()) {
            continue;
        }
        if (seen.isFirst(response.error, response.message)) {
            result.push_back(std::move(response));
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
