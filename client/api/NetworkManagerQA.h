#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <list>

class NetworkOperation;
class QObject;

// A process-wide table of simulated replies. While it is enabled, NetworkManager answers every
// exchange from it instead of the network, so classes can run against registered replies without a
// server. Off at start; the application never turns it on. GUI thread only.
class NetworkManagerQA
{
public:
    class RequestMock
    {
    public:
        RequestMock(bool once, bool post, QUrl const& url);

        RequestMock& setParams(QMap<QString, QString> const& params);
        RequestMock& withParam(QString const& name, QString const& value);
        RequestMock& withoutParam(QString const& name);
        RequestMock& returnError(int status);
        RequestMock& returnNotFoundError();
        RequestMock& returnInternalServerError();
        RequestMock& returnData(QByteArray const& data);
        RequestMock& returnText(QString const& text);
        RequestMock& returnJson(QMap<QString, QVariant> const& json);

        bool matches(bool post, QUrl const& url, QMap<QString, QString> const& headers,
            QMap<QString, QString> const& params) const;

        bool once;
        bool post;
        QUrl url;
        QMap<QString, QString> headers;
        QMap<QString, QString> params;
        QMap<QString, QString> requiredParams;
        QSet<QString> forbiddenParams;
        int status = 200;
        QByteArray data;
    };

    NetworkManagerQA() = delete;

    static bool enabled;
    // A list, so that a mock handed out stays where it is while others come and go.
    static std::list<RequestMock> requests;

    // Turns the table on, empty.
    static void enable();
    // Stops consulting the table; the mocks stay registered.
    static void disable();

    static RequestMock& post(QUrl const& url);
    static RequestMock& postOnce(QUrl const& url);
    static RequestMock& get(QUrl const& url);
    static RequestMock& getOnce(QUrl const& url);

    // The simulated operation of the first matching mock, a child of parent. An exchange that no
    // mock answers is a fault of whoever enabled the table: it is logged and thrown as
    // std::runtime_error("attempt to use unregistered request").
    static NetworkOperation* answer(bool post, QUrl const& url, QMap<QString, QString> const& headers,
        QMap<QString, QString> const& params, QObject* parent);

    // The text logged for an unregistered exchange; secrets and identifiers are masked.
    static QString unregisteredText(
        bool post, QUrl const& url, QMap<QString, QString> const& headers, QMap<QString, QString> const& params);

private:
    static RequestMock& mock(QUrl const& url, bool post, bool once);
};
