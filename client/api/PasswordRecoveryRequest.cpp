#include "PasswordRecoveryRequest.h"

#include "BackendUrls.h"
#include "ReplyErrors.h"
#include "models/ReadableText.h"

#include <QVariantList>

PasswordRecoveryRequest::PasswordRecoveryRequest(
    NetworkManager* networkManager, SettingsManager* settingsManager, std::string const& email, QObject* parent)
    : BaseRequest(networkManager, settingsManager, BackendUrls::api(QStringLiteral("/recover")),
        QStringLiteral("PasswordRecovery"), parent)
    , email(email)
{
}

void PasswordRecoveryRequest::execute()
{
    post({ { QStringLiteral("emailaddress"), QString::fromStdString(email) } });
}

void PasswordRecoveryRequest::onRequestSucceed(QVariantMap const& map)
{
    // Any entry refuses, and every message is shown, as for the account requests; the update request
    // counts only complete, distinct entries (BaseErrorResponse), the connect request only the first
    // titled refusal with complete buttons.
    QVariantList const errors = ReplyErrors::entries(map);
    if (!errors.isEmpty()) {
        requestFailed(ReplyErrors::messages(errors, tr("Cannot parse server response")));
        return;
    }
    // Already on a later turn of the event loop: the reply came through it.
    emit passwordRecovered(ReadableText::longText(map.value(QStringLiteral("message")).toString()));
}
