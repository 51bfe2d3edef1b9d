/*
 * Reads the reply's status as text, treating empty text as no status.
 */
#include "ProviderStatusResponse.h"

#include <QVariantMap>

std::optional<std::string> ProviderStatusResponse::parse(QVariant const& reply)
{
    auto const status = reply.toMap().value(QStringLiteral("status")).toString().toStdString();
    if (status.empty()) {
        return std::nullopt;
    }
    return status;
}
