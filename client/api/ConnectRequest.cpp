/*
 * Asks the account service to connect one configuration, sending its identifier with whatever
 * proves the online sign-in. Accounts that are not online complete without the network. A reply
 * with no error entries completes. A reply whose entries include a complete refusal emits
 * completedWithError with its title, text and button lists. A list made only of incomplete entries
 * fails as unreadable.
 */
#include "ConnectRequest.h"

#include "BackendUrls.h"
#include "ConnectResponseError.h"
#include "ReplyErrors.h"
#include "models/ReadableText.h"

#include <QVariantList>
#include <algorithm>
#include <optional>

namespace {

QString text(std::string const& value)
{
    return QString::fromStdString(value);
}

// An error counts only when the user can be shown all of it: a title, a text and complete buttons.
std::optional<ConnectResponseError> readError(QVariant const& element)
{
    QVariantMap const object = element.toMap();
    // Titles go through shortText and the message through longText before the emptiness checks, so
    // a text that these turn empty counts as missing.
    ConnectResponseError error { ReadableText::shortText(object.value(QStringLiteral("title")).toString()),
        ReadableText::longText(object.value(QStringLiteral("message")).toString()), {} };
    // A missing "actions" key gives no buttons, and an error without buttons can still be
    // complete.
    for (auto const& item : object.value(QStringLiteral("actions")).toList()) {
        QVariantMap const action = item.toMap();
        error.actions.append({ ReadableText::shortText(action.value(QStringLiteral("title")).toString()),
            action.value(QStringLiteral("action")).toString() });
    }
    bool const complete = !error.title.isEmpty() && !error.message.isEmpty()
        && std::all_of(error.actions.cbegin(), error.actions.cend(), [](ConnectResponseErrorAction const& action) {
               return !action.title.isEmpty() && !action.action.isEmpty();
           });
    return complete ? std::optional<ConnectResponseError>(error) : std::nullopt;
}

} // namespace

ConnectRequest::ConnectRequest(NetworkManager* networkManager, SettingsManager* settingsManager,
    AccountModel const& account, ConfigurationModel const& configuration, QObject* parent)
    : BaseRequest(networkManager, settingsManager, BackendUrls::api(QStringLiteral("/connect")),
        QStringLiteral("Connect"), parent)
    , account(account)
    , configuration(configuration)
{
}

void ConnectRequest::execute()
{
    auto const* online = std::get_if<AccountOnlineModel>(&account.account);
    if (!online) {
        // Any account that is not online gets completed on a later turn without a request being
        // sent.
        requestSucceed();
        return;
    }
    QMap<QString, QString> form { { QStringLiteral("configuration"), text(configuration.uid) } };
    // The four sign-in kinds are tried in turn; if none matches, only the configuration and the
    // common fields are sent.
    if (auto const* email = std::get_if<AccountEmailInteractiveModel>(&online->account)) {
        form.insert(QStringLiteral("emailaddress"), text(email->email));
        form.insert(QStringLiteral("password"), text(email->password));
    } else if (auto const* user = std::get_if<AccountUsernameInteractiveModel>(&online->account)) {
        form.insert(QStringLiteral("username"), text(user->username));
        form.insert(QStringLiteral("password"), text(user->password));
    } else if (auto const* apple = std::get_if<AccountAppleInteractiveModel>(&online->account)) {
        form.insert(QStringLiteral("apple_id_token"), text(apple->idToken));
    } else if (auto const* google = std::get_if<AccountGoogleInteractiveModel>(&online->account)) {
        form.insert(QStringLiteral("google_id_token"), text(google->idToken));
    }
    post(form);
}

void ConnectRequest::onRequestSucceed(QVariantMap const& map)
{
    // Unlike the other requests, an entry here is a titled refusal with buttons, and only the first
    // complete one counts; a list without one is an unreadable reply, not a refusal.
    QVariantList const list = ReplyErrors::entries(map);
    if (list.isEmpty()) {
        requestSucceed();
        return;
    }
    // Incomplete entries are passed over, so a later complete one still counts; for example, with
    // [untitled, titled with buttons] the second is shown.
    for (auto const& element : list) {
        if (auto const error = readError(element)) {
            // The buttons are split into two parallel lists for the signal, with titles[i]
            // belonging to actions[i].
            QStringList titles;
            QStringList actions;
            for (auto const& action : error->actions) {
                titles << action.title;
                actions << action.action;
            }
            // Copies are captured because the lambda runs after this call has returned.
            postponeEmit([this, error, titles, actions] {
                emit completedWithError(error->title, error->message, titles, actions);
            });
            return;
        }
    }
    requestFailed(tr("Cannot parse server response"));
}
