// Shows one tray balloon through the real tray view (qml/Tray/View.qml) over the real root window,
// with a title and a message full of markup, and checks what the desktop got:
//   --case markup   a tray host and a notification server that renders body markup on the test's
//                   bus: Qt sends the balloon to the server, the body escaped, the summary as it is
//   --case plain    the same with a server that shows the body as text: both as they are
//   --case xembed   no tray host on the bus, an XEmbed tray on the display: Qt draws its own
//                   balloon, title and message in plain text as they are, and nothing reaches the
//                   server, although one that renders markup is there
//   --case no-host  the same with a watcher on the bus that has no host: what Qt looks at is
//                   whether a host is registered
// run-tray-balloon.sh runs it under Xvfb with a private session bus. Exit 0 when every check held.
#include "LoggerManager.h"
#include "PrivateUserFolders.h"
#include "app/RootWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

QString const title = QStringLiteral("Server <b>notice</b> & \"news\"");
QString const message = QStringLiteral(
    "<img src=\"http://127.0.0.1:9/pixel.png\"> 1 < 2 & 3 > 2 <a href=\"https://example.invalid\">link</a>");
QString const escapedMessage
    = QStringLiteral("&lt;img src=&quot;http://127.0.0.1:9/pixel.png&quot;&gt; 1 &lt; 2 &amp; 3 &gt; 2 "
                     "&lt;a href=&quot;https://example.invalid&quot;&gt;link&lt;/a&gt;");

int failures = 0;

void expect(bool condition, QString const& what)
{
    if (!condition) {
        ++failures;
        std::fprintf(stderr, "FAILED: %s\n", qUtf8Printable(what));
    }
}

// The fake notification server's lines, as they arrive.
class ServerLog
{
public:
    explicit ServerLog(QProcess& process)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this, &process] {
            while (process.canReadLine()) {
                lines << QString::fromUtf8(process.readLine()).trimmed();
            }
        });
    }

    QStringList starting(QString const& prefix) const
    {
        QStringList found;
        for (QString const& line : lines) {
            if (line.startsWith(prefix)) {
                found << line.mid(prefix.size());
            }
        }
        return found;
    }

    QStringList lines;
};

QWidget* visibleTopLevel(char const* className)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), className) == 0) {
            return widget;
        }
    }
    return nullptr;
}

bool hasPlainLabel(QWidget* balloon, QString const& text)
{
    for (QLabel* label : balloon->findChildren<QLabel*>()) {
        if (label->text() == text && label->textFormat() == Qt::PlainText) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    usePrivateUserFolders(home);
    LoggerManager::fileName = QStringLiteral("lumatrel");

    QCoreApplication::setApplicationName(QStringLiteral("Lumatrel"));
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        { QStringLiteral("case"), QStringLiteral("markup, plain, xembed or no-host."), QStringLiteral("case") });
    parser.addOption({ QStringLiteral("notifications"), QStringLiteral("The fake notification server."),
        QStringLiteral("program") });
    parser.addOption({ QStringLiteral("out"), QStringLiteral("Folder of the screenshot."), QStringLiteral("folder") });
    parser.process(application);
    QString const testCase = parser.value(QStringLiteral("case"));
    bool const statusNotifier = testCase == QStringLiteral("markup") || testCase == QStringLiteral("plain");

    QProcess server;
    ServerLog serverLog(server);
    QStringList serverArguments;
    if (testCase != QStringLiteral("xembed")) {
        serverArguments << QStringLiteral("--watcher");
    }
    if (testCase == QStringLiteral("no-host")) {
        serverArguments << QStringLiteral("--no-host");
    }
    if (testCase != QStringLiteral("plain")) {
        serverArguments << QStringLiteral("--markup");
    }
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(parser.value(QStringLiteral("notifications")), serverArguments);
    if (!QTest::qWaitFor([&] { return serverLog.lines.contains(QStringLiteral("READY")); }, 10000)) {
        std::fprintf(stderr, "the fake notification server did not start\n");
        return 2;
    }

    // The tray probe's answer is not needed: the icon is made here, as the view does on "available".
    BaseRootWindow::setTrayProbeProgram(QStringLiteral("true"));
    RootWindow window;
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qml/Tray/View.qml")));
    QObject* tray = component.createWithInitialProperties(
        { { QStringLiteral("window"), QVariant::fromValue<QObject*>(&window) } });
    if (!tray) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(component.errorString()));
        return 2;
    }

    // Qt chose its way when it made the icon: a StatusNotifierItem registered with the watcher, or
    // an XEmbed icon docked in the tray.
    bool const iconShown = statusNotifier
        ? QTest::qWaitFor([&] { return !serverLog.starting(QStringLiteral("ITEM ")).isEmpty(); }, 10000)
        : QTest::qWaitFor([] { return visibleTopLevel("QSystemTrayIconSys") != nullptr; }, 10000);
    expect(iconShown, QStringLiteral("the tray icon was not shown the expected way"));

    QMetaObject::invokeMethod(
        tray, "showTrayNotification", Q_ARG(QVariant, title), Q_ARG(QVariant, message), Q_ARG(QVariant, true));

    if (statusNotifier) {
        expect(QTest::qWaitFor([&] { return !serverLog.starting(QStringLiteral("NOTIFY ")).isEmpty(); }, 10000),
            QStringLiteral("no Notify call reached the notification server"));
        QJsonObject const notify
            = QJsonDocument::fromJson(serverLog.starting(QStringLiteral("NOTIFY ")).value(0).toUtf8()).object();
        std::printf("Notify: %s\n", qUtf8Printable(serverLog.starting(QStringLiteral("NOTIFY ")).value(0)));
        expect(notify.value(QStringLiteral("app_name")).toString() == QStringLiteral("Lumatrel"),
            QStringLiteral("app_name"));
        expect(notify.value(QStringLiteral("summary")).toString() == title, QStringLiteral("the summary changed"));
        QString const expectedBody = testCase == QStringLiteral("markup") ? escapedMessage : message;
        expect(notify.value(QStringLiteral("body")).toString() == expectedBody,
            QStringLiteral("the body is %1, not %2")
                .arg(notify.value(QStringLiteral("body")).toString(), expectedBody));
    } else {
        QWidget* balloon = nullptr;
        expect(QTest::qWaitFor([&] { return (balloon = visibleTopLevel("QBalloonTip")) != nullptr; }, 10000),
            QStringLiteral("Qt showed no balloon of its own"));
        if (balloon) {
            expect(hasPlainLabel(balloon, title), QStringLiteral("the title is not shown as plain text"));
            expect(hasPlainLabel(balloon, message), QStringLiteral("the message is not shown as plain text"));
            QString const out = parser.value(QStringLiteral("out"));
            QDir().mkpath(out);
            balloon->grab().save(QDir(out).filePath(QStringLiteral("balloon.png")));
        }
        // The server had its chance while the balloon came up; a call would have arrived by now.
        QTest::qWait(200);
        expect(serverLog.starting(QStringLiteral("NOTIFY ")).isEmpty(),
            QStringLiteral("a balloon of Qt's own also went to the notification server"));
    }

    delete tray;
    server.terminate();
    server.waitForFinished(3000);
    std::printf("%s: %s\n", qUtf8Printable(testCase), failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
