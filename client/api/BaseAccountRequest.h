#pragma once

#include "BaseRequest.h"
#include "models/AccountModel.h"

#include <QString>
#include <QVariantMap>

// Signs in, registers or checks an account with the account service. Free and login-basic accounts
// are stored and accepted without the network. For an online account the reply must name the same
// user; the account is rebuilt from it (subscription, credentials), stored, and the usage limits that
// came with it are stored too, before `accountValid` arrives on a later turn of the event loop.
// Exactly one of the three signals follows each execute(); `completed` and `failed` never come.
class BaseAccountRequest : public BaseRequest
{
    Q_OBJECT

public:
    static QString const expirationDateFormat;

    BaseAccountRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QUrl const& address,
        QString const& name, AccountModel const& account, QObject* parent);

    // Sent with e-mail and user-name sign-ins only, when not empty.
    void setReferralCode(QString const& code);

    void execute() override;

signals:
    void accountValid();
    void accountInvalid(QString error);
    void networkError(QString error);

public slots:
    void onRequestFailed(QString const& error) override;
    void onRequestSucceed(QVariantMap const& map) override;

protected:
    void saveAccountAndNotify(AccountModel const& account);

private:
    void execute(AccountFreeModel const& account);
    void execute(AccountLoginBasicModel const& account);
    void execute(AccountOnlineModel const& account);
    void execute(AccountEmailInteractiveModel const& signIn);
    void execute(AccountUsernameInteractiveModel const& signIn);
    void execute(AccountAppleInteractiveModel const& signIn);
    void execute(AccountGoogleInteractiveModel const& signIn);

    // False when the reply came too late: the user signed out, or another sign-in (of another user,
    // or of the same one again) was stored since.
    bool isStillTheSignIn(AccountOnlineModel const& online);
    void storeStatistics(QVariantMap const& map);

    AccountModel account;
    QString referralCode;
};
