#include "AccountFreeModel.h"

std::optional<AccountFreeModel> AccountFreeModel::create()
{
    return AccountFreeModel();
}

std::optional<AccountFreeModel> AccountFreeModel::deserialize(QVariant const& value)
{
    // A free account has nothing to read, but its slot must still hold a map: anything else is damage.
    if (value.userType() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    return create();
}

QVariant AccountFreeModel::serialize() const
{
    return QVariantMap();
}

bool operator==(AccountFreeModel const&, AccountFreeModel const&)
{
    return true;
}

bool operator!=(AccountFreeModel const&, AccountFreeModel const&)
{
    return false;
}
