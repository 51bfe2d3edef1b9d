#pragma once

#include <QVariant>
#include <string>
#include <vector>

// One entry of the backend's generic error list, the reply key "errors": a code or short word and
// a text for the user.
class BaseErrorResponse
{
public:
    BaseErrorResponse(std::string error, std::string message);

    // The distinct entries that carry both an error and a message, in order of first appearance; past
    // a bound, the rest are left out.
    // Values that are no text are read as the variant converts them (401 reads as "401").
    static std::vector<BaseErrorResponse> parse(QVariant const& reply);

    std::string error;
    std::string message;
};

bool operator==(BaseErrorResponse const& left, BaseErrorResponse const& right);
bool operator!=(BaseErrorResponse const& left, BaseErrorResponse const& right);
