#include "PasswordRecoveryRequest.h"

#include "BackendUrls.h"

#include <QStringList>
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
    QVariant const errors = map.value(QStringLiteral("errors"));
    if (errors.userType() == QMetaType::QVariantList && !errors.toList().isEmpty()) {
        QStringList messages;
        for (auto const& entry : errors.toList()) {
            QString const message = entry.toMap().value(QStringLiteral("message")).toString();
            if (!message.isEmpty()) {
                messages << message;
            }
        }
        requestFailed(messages.isEmpty() ? tr("Cannot parse server response") : messages.join(QLatin1Char('\n')));
        return;
    }
    // Already on a later turn of the event loop: the reply came through it.
    emit passwordRecovered(map.value(QStringLiteral("message")).toString());
}
