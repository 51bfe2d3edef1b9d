#pragma once

// Accounts of every kind for the request tests, and a runner that reports which outcome a request
// gave on a later turn of the event loop.

#include "ApiTestSupport.h"
#include "models/AccountModel.h"

#include <QObject>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace AccountTestSupport {

inline AccountModel online(AccountOnlineModel::Interactive const& signIn)
{
    return AccountModel(AccountOnlineModel(signIn, std::nullopt, std::nullopt, std::nullopt));
}

inline AccountModel emailAccount(
    std::string const& email = "demo@lumatrel.test", std::string const& password = "demo-pass 1")
{
    return online(AccountEmailInteractiveModel(email, password));
}

inline AccountModel usernameAccount(std::optional<std::string> const& email = std::string("demo@lumatrel.test"))
{
    return online(AccountUsernameInteractiveModel("demo", email, "demo-pass 1"));
}

inline AccountModel appleAccount()
{
    return online(AccountAppleInteractiveModel("apple-user", "Apple User", "apple-token"));
}

inline AccountModel googleAccount()
{
    return online(AccountGoogleInteractiveModel("Google User", "google-token", "google-refresh"));
}

inline AccountModel freeAccount()
{
    return AccountModel(AccountFreeModel());
}

inline AccountModel loginBasicAccount()
{
    return AccountModel(AccountLoginBasicModel("basic-user", "basic-pass"));
}

// Which signal a request gave, with its text; "none" when nothing came in time.
struct Outcome
{
    QString signal = QStringLiteral("none");
    QString text;
    int count = 0;
};

} // namespace AccountTestSupport
