// Overwrites a secret before its memory is released, so it does not linger in freed heap, and
// leaves the container empty. A Qt container that shares its data with a copy is detached first,
// so only this copy's bytes are zeroed: call it on the last holder. (The engine, without Qt, has
// its own for std::string.)
#pragma once

#include "Crypto.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

inline void wipeSecret(QByteArray& bytes)
{
    if (!bytes.isEmpty()) {
        Crypto::secure_memzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
    bytes.clear();
}

inline void wipeSecret(QString& text)
{
    if (!text.isEmpty()) {
        Crypto::secure_memzero(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
    text.clear();
}

inline void wipeSecret(std::vector<std::uint8_t>& bytes)
{
    Crypto::secure_memzero(bytes.data(), bytes.size());
    bytes.clear();
}
