#include "PlatformLinksResponse.h"

#include <QVariantList>
#include <QVariantMap>
#include <string>
#include <unordered_set>

std::optional<std::vector<PlatformLinkModel>> PlatformLinksResponse::parse(QVariant const& reply)
{
    auto const platforms = reply.toMap().value(QStringLiteral("platforms"));
    if (platforms.userType() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    std::vector<PlatformLinkModel> links;
    std::unordered_set<std::string> taken;
    for (auto const& element : platforms.toList()) {
        if (element.userType() != QMetaType::QVariantMap) {
            continue;
        }
        auto const item = element.toMap();
        if (!item.contains(QStringLiteral("name")) || !item.contains(QStringLiteral("icon"))
            || !item.contains(QStringLiteral("url"))) {
            continue;
        }
        auto link = PlatformLinkModel::create(item.value(QStringLiteral("name")).toString().toStdString(),
            item.value(QStringLiteral("icon")).toString().toStdString(), std::nullopt,
            item.value(QStringLiteral("url")).toString().toStdString());
        // Repeats are known by the name as kept, cut to its bound, which the store and the request key
        // on. A name whose element yields no link stays free for a later element.
        if (link && taken.insert(link->name).second) {
            links.push_back(std::move(*link));
        }
    }
    return links;
}
