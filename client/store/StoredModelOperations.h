#pragma once

// The machinery that every record slot of SettingsManager shares: lazy decryption into a per-slot
// cache, and encryption of the record's compact JSON under the slot's own pass phrase.
// Included by SettingsManager.cpp only.

#include "Crypto.h"
#include "LoggerManager.h"
#include "SettingsManager.h"
#include "VPNRatingsListModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <vector>

namespace StoredModelOperations {

// The connection ratings serialise to a list; every other single record to a map.
template<typename Model> constexpr bool isListRecord = false;
template<> constexpr bool isListRecord<VPNRatingsListModel> = true;

inline void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty()) {
        Crypto::secure_memzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
}

inline void wipe(QString& text)
{
    if (!text.isEmpty()) {
        Crypto::secure_memzero(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
}

template<typename Model> void fromJson(QJsonDocument const& document, std::optional<Model>& cache)
{
    cache.reset();
    if constexpr (isListRecord<Model>) {
        if (document.isArray()) {
            cache = Model::deserialize(document.array().toVariantList());
        }
    } else {
        if (document.isObject()) {
            cache = Model::deserialize(document.object().toVariantMap());
        }
    }
}

// Unreadable elements are dropped; a vector with no readable element is no value at all.
template<typename Model> void fromJson(QJsonDocument const& document, std::optional<std::vector<Model>>& cache)
{
    cache.reset();
    if (!document.isArray()) {
        return;
    }
    std::vector<Model> models;
    for (auto const& element : document.array().toVariantList()) {
        if (auto model = Model::deserialize(element)) {
            models.push_back(std::move(*model));
        }
    }
    if (!models.empty()) {
        cache = std::move(models);
    }
}

template<typename Model> std::optional<QJsonDocument> toJson(std::optional<std::vector<Model>> const& models)
{
    if (!models || models->empty()) {
        return std::nullopt;
    }
    QJsonArray array;
    for (auto const& model : *models) {
        array.append(QJsonObject::fromVariantMap(model.serialize().toMap()));
    }
    return QJsonDocument(array);
}

template<typename Model> std::optional<QJsonDocument> toJson(std::optional<Model> const& model)
{
    if (!model) {
        return std::nullopt;
    }
    if constexpr (isListRecord<Model>) {
        return QJsonDocument(QJsonArray::fromVariantList(model->serialize().toList()));
    } else {
        return QJsonDocument(QJsonObject::fromVariantMap(model->serialize().toMap()));
    }
}

// Reads and decrypts the slot on its first fetch of the run only; every later fetch copies the cache.
// Any failure (missing key, wrong pass phrase, damaged bytes, not JSON, rejected record) leaves the
// slot empty for the run and the stored value untouched.
template<typename Cached>
Cached fetchModel(SettingsManager& store, bool& loaded, char const* key, char const* hint, Cached& cache)
{
    if (!loaded) {
        loaded = true;
        cache.reset();
        if (store.hasKey(key)) {
            auto envelope = QByteArray::fromBase64(store.getByteArray(key));
            QString text;
            if (Crypto::decrypt(QString::fromUtf8(hint), envelope, text)) {
                auto json = text.toUtf8();
                fromJson(QJsonDocument::fromJson(json), cache);
                wipe(json);
            }
            wipe(text);
            wipe(envelope);
        }
    }
    return cache;
}

// Writes the value, or removes the key for an absent value or an empty vector. Returns false only when
// encryption failed: then the file and the cache keep what they held. The caller announces the store
// either way, so listeners re-read the slot and find the value that was kept.
template<typename Cached>
bool storeModel(SettingsManager& store, char const* key, char const* hint, Cached& cache, Cached const& value)
{
    auto const document = toJson(value);
    if (!document) {
        store.removeKeys(key);
        cache.reset();
        return true;
    }
    auto json = document->toJson(QJsonDocument::Compact);
    auto text = QString::fromUtf8(json);
    wipe(json);
    QByteArray envelope;
    auto const encrypted = store.encryptRecord(QString::fromUtf8(hint), text, envelope);
    wipe(text);
    if (!encrypted) {
        if (auto* logger = LoggerManager::instance()) {
            logger->logApplicationError(QStringLiteral("Cannot encrypt the record for %1; the stored value is kept")
                                            .arg(QString::fromUtf8(key)));
        }
        return false;
    }
    store.setByteArray(key, envelope.toBase64());
    wipe(envelope);
    cache = value;
    // An empty vector never reaches this point, so the cache holds a value whenever one was written.
    return true;
}

} // namespace StoredModelOperations
