/*
 * Keeps one connection rating from its constructor and, when executed, posts it with the
 * configuration and the address as form fields to the service's "/review" address.
 */
#include "VPNRatingRequest.h"

#include "BackendUrls.h"

VPNRatingRequest::VPNRatingRequest(NetworkManager* networkManager, SettingsManager* settingsManager,
    QString const& configuration, QString const& ipAddress, int rating, QString const& message, QObject* parent)
    : BaseRequest(networkManager, settingsManager, BackendUrls::service(QStringLiteral("/review")),
        QStringLiteral("VPNRating"), parent)
    , configuration(configuration)
    , ipAddress(ipAddress)
    , rating(rating)
    , message(message)
{
}

void VPNRatingRequest::execute()
{
    // The rating goes out as its decimal text, so 1 is sent as "1"; its value is not range-checked
    // here.
    QMap<QString, QString> fields {
        { QStringLiteral("configuration"), configuration },
        { QStringLiteral("ipaddress"), ipAddress },
        { QStringLiteral("rating"), QString::number(rating) },
    };
    // A comment of blanks is still the user's comment and goes out unchanged.
    if (!message.isEmpty()) {
        fields.insert(QStringLiteral("message"), message);
    }
    post(fields);
}
