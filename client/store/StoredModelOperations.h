#pragma once

// The machinery that every record slot of SettingsManager shares: lazy decryption into the slot's
// cache, and encryption of the record's compact JSON under the slot's own pass phrase.
// Included by SettingsManager.cpp only.

#include "Crypto.h"
#include "LoggerManager.h"
#include "RecordSlot.h"
#include "SecretWipe.h"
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
template<typename Record> std::optional<Record> fetchModel(SettingsManager& store, RecordSlot<Record>& slot)
{
    if (!slot.loaded) {
        slot.loaded = true;
        slot.cache.reset();
        if (store.hasKey(slot.key)) {
            auto envelope = QByteArray::fromBase64(store.getByteArray(slot.key));
            QString text;
            if (Crypto::decrypt(QString::fromUtf8(slot.hint), envelope, text)) {
                auto json = text.toUtf8();
                fromJson(QJsonDocument::fromJson(json), slot.cache);
                wipeSecret(json);
            }
            wipeSecret(text);
            wipeSecret(envelope);
        }
    }
    return slot.cache;
}

// Writes the value, or removes the key for an absent value or an empty vector. Returns false only when
// encryption failed: then the file and the cache keep what they held. The caller announces the store
// either way, so listeners re-read the slot and find the value that was kept.
template<typename Record>
bool storeModel(SettingsManager& store, RecordSlot<Record>& slot, std::optional<Record> const& value)
{
    auto const document = toJson(value);
    if (!document) {
        store.removeKeys(slot.key);
        slot.cache.reset();
        return true;
    }
    auto json = document->toJson(QJsonDocument::Compact);
    auto text = QString::fromUtf8(json);
    wipeSecret(json);
    QByteArray envelope;
    auto const encrypted = store.encryptRecord(QString::fromUtf8(slot.hint), text, envelope);
    wipeSecret(text);
    if (!encrypted) {
        if (auto* logger = LoggerManager::instance()) {
            logger->logApplicationError(QStringLiteral("Cannot encrypt the record for %1; the stored value is kept")
                                            .arg(QString::fromUtf8(slot.key)));
        }
        return false;
    }
    store.setByteArray(slot.key, envelope.toBase64());
    wipeSecret(envelope);
    slot.cache = value;
    // An empty vector never reaches this point, so the cache holds a value whenever one was written.
    return true;
}

} // namespace StoredModelOperations
