#pragma once

#include <QVariant>
#include <optional>
#include <string>

// The provider's status in a provision or update reply.
class ProviderStatusResponse
{
public:
    // The "status" member as the variant converts it to text (a number in decimal, a boolean as
    // true or false, objects and lists as empty text), neither trimmed nor lower-cased; nothing
    // when that text is empty.
    static std::optional<std::string> parse(QVariant const& reply);
};
