#pragma once

// The stand-in for the backend's two hosts (standin-account-service.py), started per test on
// loopback ports of its own choice. Its control channel is driven with blocking socket calls, so
// scripting it or reading its log never runs the event loop of the code under test.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

// How to start the stand-in: HTTPS with a test authority, and the profile of its configuration.
struct StandinAccountServiceOptions
{
    bool tls = false;
    QString openvpnProfile;
};

class StandinAccountService
{
public:
    using Fields = QList<QPair<QString, QString>>;
    using Options = StandinAccountServiceOptions;

    explicit StandinAccountService(Options const& options = {})
    {
        // A proxy of the environment must never catch loopback traffic.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QStringList arguments { QStringLiteral(LUMATREL_STANDIN_SERVICE), QStringLiteral("--exit-with-stdin") };
        if (options.tls) {
            arguments << QStringLiteral("--tls") << certificates.filePath(QStringLiteral("tls"));
        }
        if (!options.openvpnProfile.isEmpty()) {
            arguments << QStringLiteral("--openvpn-profile") << options.openvpnProfile;
        }
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("python3"), arguments);
        if (!process.waitForStarted(10000)) {
            return;
        }
        while (!process.canReadLine() && process.waitForReadyRead(20000)) { }
        QJsonObject const addresses = QJsonDocument::fromJson(process.readLine()).object();
        apiBase = addresses.value(QStringLiteral("api")).toString();
        serviceBase = addresses.value(QStringLiteral("service")).toString();
        control = QUrl(addresses.value(QStringLiteral("control")).toString());
        caFile = addresses.value(QStringLiteral("ca")).toString();
    }

    ~StandinAccountService()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    bool isRunning() const { return !apiBase.isEmpty() && control.isValid(); }

    // Adds the CA of a TLS stand-in to this process's default SSL configuration.
    bool trustCertificateAuthority() const
    {
        auto const authorities = QSslCertificate::fromPath(caFile);
        if (authorities.isEmpty()) {
            return false;
        }
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(configuration);
        return true;
    }

    // Scripted replies, served in order before the path's default reply.
    bool script(QString const& host, QString const& path, QJsonArray const& replies)
    {
        return call("POST", QStringLiteral("/script"),
                   QJsonObject { { "host", host }, { "path", path }, { "replies", replies } })
                   .first
            == 200;
    }
    bool release() { return call("POST", QStringLiteral("/release"), QJsonObject()).first == 200; }
    bool reset() { return call("POST", QStringLiteral("/reset"), QJsonObject()).first == 200; }

    // Every request the two hosts received, in arrival order.
    QJsonArray log() { return QJsonDocument::fromJson(call("GET", QStringLiteral("/log"), {}).second).array(); }

    // The requests of one path.
    QList<QJsonObject> requests(QString const& path)
    {
        QList<QJsonObject> found;
        for (auto const& entry : log()) {
            if (entry.toObject().value(QStringLiteral("path")).toString() == path) {
                found << entry.toObject();
            }
        }
        return found;
    }

    static QJsonObject json(int status, QJsonValue const& value)
    {
        return QJsonObject { { "status", status }, { "json", value } };
    }
    static QJsonObject body(int status, QString const& text)
    {
        return QJsonObject { { "status", status }, { "body", text } };
    }
    static QJsonObject hold(double seconds) { return QJsonObject { { "hold", seconds } }; }

    // The decoded form of a logged request, in the order sent.
    static Fields fields(QJsonObject const& entry)
    {
        Fields result;
        for (auto const& pair : entry.value(QStringLiteral("fields")).toArray()) {
            result << qMakePair(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
        }
        return result;
    }
    static QString field(QJsonObject const& entry, QString const& name)
    {
        for (auto const& pair : fields(entry)) {
            if (pair.first == name) {
                return pair.second;
            }
        }
        return QString();
    }
    static QStringList fieldNames(QJsonObject const& entry)
    {
        QStringList names;
        for (auto const& pair : fields(entry)) {
            names << pair.first;
        }
        return names;
    }
    // A header of a logged request (names compare without letter case); empty when missing.
    static QString header(QJsonObject const& entry, QString const& name)
    {
        for (auto const& pair : entry.value(QStringLiteral("headers")).toArray()) {
            if (pair.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0) {
                return pair.toArray().at(1).toString();
            }
        }
        return QString();
    }

    QString apiBase;
    QString serviceBase;
    QString caFile;

private:
    QPair<int, QByteArray> call(QByteArray const& method, QString const& path, QJsonObject const& request)
    {
        QTcpSocket socket;
        socket.setProxy(QNetworkProxy::NoProxy);
        socket.connectToHost(control.host(), quint16(control.port()));
        if (!socket.waitForConnected(5000)) {
            return { 0, {} };
        }
        QByteArray const body = method == "POST" ? QJsonDocument(request).toJson(QJsonDocument::Compact) : QByteArray();
        socket.write(method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray response;
        while (socket.waitForReadyRead(10000) || socket.bytesAvailable() > 0) {
            response += socket.readAll();
        }
        int const split = response.indexOf("\r\n\r\n");
        int const status = response.mid(9, 3).toInt();
        return { status, split < 0 ? QByteArray() : response.mid(split + 4) };
    }

    QTemporaryDir certificates;
    QProcess process;
    QUrl control;
};

// One stand-in per test suite, emptied before every test: starting Python per test is slow on a
// busy machine.
class StandinFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { instance = new StandinAccountService(); }
    static void TearDownTestSuite()
    {
        delete instance;
        instance = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(standin.isRunning());
        ASSERT_TRUE(standin.reset());
    }

    static inline StandinAccountService* instance = nullptr;
    StandinAccountService& standin = *instance;
};
