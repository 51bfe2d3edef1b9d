/*
 * Picks the error entries out of a reply and joins their messages into one readable text.
 */
#include "ReplyErrors.h"

#include "models/ReadableText.h"

#include <QStringList>

QVariantList ReplyErrors::entries(QVariantMap const& reply)
{
    QVariant const errors = reply.value(QStringLiteral("errors"));
    // An "errors" member of any other type counts as no entries.
    return errors.userType() == QMetaType::QVariantList ? errors.toList() : QVariantList();
}

QString ReplyErrors::messages(QVariantList const& entries, QString const& withoutMessage)
{
    QStringList messages;
    for (auto const& entry : entries) {
        QString const message = entry.toMap().value(QStringLiteral("message")).toString();
        // Entries that are not objects, or lack a message, add nothing; when none adds one, the
        // fallback text is returned.
        if (!message.isEmpty()) {
            messages << message;
        }
    }
    return messages.isEmpty() ? withoutMessage : ReadableText::longText(messages.join(QLatin1Char('\n')));
}
