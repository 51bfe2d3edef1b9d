#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <string>

namespace AccountCredentialFields {

// A member of a credential object as UTF-8 text: present (even empty) exactly when the key is.
inline std::optional<std::string> text(QVariantMap const& object, QString const& key)
{
    auto const found = object.constFind(key);
    if (found == object.cend()) {
        return std::nullopt;
    }
    return found.value().toString().toStdString();
}

} // namespace AccountCredentialFields
