#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class NetworkManager;
class SettingsManager;

// The base of every request to the backend: sends a form with the fields that identify this
// installation through a retrying NetworkRequest and reports `completed()` or `failed(error)`.
// Both are always emitted on a later turn of the event loop, never from inside the call that causes
// them, so a user may call execute() and connect afterwards; a request deleted before that turn
// emits nothing.
class BaseRequest : public QObject
{
    Q_OBJECT

public:
    BaseRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QUrl const& url, QString const& name,
        QObject* parent);

    virtual void execute();
    // Adds the common fields to params and starts a new exchange; may be called more than once.
    virtual void post(QMap<QString, QString> const& params);

signals:
    void completed();
    void failed(QString error);

public slots:
    virtual void onRequestFailed(QString const& error);
    virtual void onRequestSucceed(QVariantMap const& map);

protected:
    void requestSucceed();
    void requestFailed(QString const& error);
    void postponeEmit(std::function<void()> emission);

    NetworkManager* networkManager;
    SettingsManager* settingsManager;
    QUrl url;
    QString name;
};
