#pragma once

#include "BaseApplicationModule.h"

#include <QString>

class EventsListModel;
class QTimer;

// The user's account for the screens: sign-in, registration and password recovery, the hourly
// check of the stored account with the account service, the account's name and subscription, the
// account and subscription pages, and the logout that wipes the user's data. It keeps no account
// of its own: every getter reads the stored one.
class AccountModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(bool isRegistered READ getIsRegistered)
    Q_PROPERTY(bool hasName READ getHasName)
    Q_PROPERTY(QString name READ getName)
    Q_PROPERTY(bool hasExpirationDate READ getHasExpirationDate)
    Q_PROPERTY(QString expirationDate READ getExpirationDate)
    Q_PROPERTY(bool hasSubscription READ getHasSubscription)
    Q_PROPERTY(QString subscriptionName READ getSubscriptionName)
    Q_PROPERTY(bool hasAccountURL READ getHasAccountURL)

public:
    static constexpr int accountCheckIntervalMs = 3600000;

    AccountModule(NetworkManager* networkManager, SettingsManager* settingsManager, EventsListModel* eventsListModel,
        QObject* parent = nullptr);

    bool getIsRegistered() const;
    bool getHasName() const;
    QString getName() const;
    bool getHasExpirationDate() const;
    QString getExpirationDate() const;
    bool getHasSubscription() const;
    QString getSubscriptionName() const;
    bool getHasAccountURL() const;

    Q_INVOKABLE void doLogin(QString username, QString email, QString login, QString password);
    Q_INVOKABLE void doRegister(QString username, QString email, QString password, QString referralCode);
    Q_INVOKABLE void doAppleSignIn();
    Q_INVOKABLE void doAppleSignUp();
    Q_INVOKABLE void doGoogleSignIn();
    Q_INVOKABLE void doGoogleSignUp();
    Q_INVOKABLE void doLogout();
    Q_INVOKABLE void doRestorePassword();
    Q_INVOKABLE void doSubscribe();
    Q_INVOKABLE void doManageAccount();
    Q_INVOKABLE void doRecoveryPassword(QString email);
    Q_INVOKABLE void startAccountValidation();

    void onUserLoggedIn() override;
    void onUserLoggedOut() override;

    // The hourly check's timer, or null before the first successful check after a sign-in.
    QTimer* getAccountCheckTimer() const { return accountCheckTimer; }

signals:
    void accountChanged();
    void loginOrRegistrationSucceed();
    void loginOrRegistrationFailed(QString error);
    void accountCheckFailed(QString error);
    void forceLogout();
    void logoutSucceed();
    void passwordRecoverySucceed(QString message);
    void passwordRecoveryFailed(QString error);

public slots:
    void accountRequestFinished();
    void accountRequestFailed(QString error);
    void accountShouldLogout(QString error);

private:
    void updateAccount();
    void scheduleUpdatingAccount();

    EventsListModel* eventsListModel;
    QTimer* accountCheckTimer = nullptr;
};
