// Shows tray balloons through the real tray view (qml/Tray/View.qml) over the real root window,
// with a title and a message full of markup, and checks what the desktop got:
//   --case markup   a tray host and a notification server that renders body markup on the test's
//                   bus: Qt sends the balloon to the server, the body escaped, the summary as it is
//   --case plain    the same with a server that shows the body as text: both as they are
//   --case xembed   no tray host on the bus, an XEmbed tray on the display: Qt draws its own
//                   balloon, title and message in plain text as they are, and nothing reaches the
//                   server, although one that renders markup is there
//   --case no-host  the same with a watcher on the bus that has no host: what Qt looks at is
//                   whether a host is registered
//   --case silent   a tray host and a server that never answers GetCapabilities: several balloons
//                   cost it one call in all and go escaped; then a server that shows the body as
//                   text takes the name over, is asked in turn, and the next balloon goes as it is
//   --case unlisted a tray host and a server that renders body markup, on a bus that refuses to
//                   list its names: with no answer on how the icon is shown, the body goes escaped
// The window learns how balloons are shown without waiting for the bus, so a balloon waits until
// its answers are in, except where the answer that never comes is the point.
// run-tray-balloon.sh runs it under Xvfb with a private session bus. Exit 0 when every check held.
#include "LoggerManager.h"
#include "PrivateUserFolders.h"
#include "app/RootWindow.h"
#include "app/TrayBalloonText.h"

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

// A fake notification server and what it says.
class FakeServer
{
public:
    FakeServer()
        : log(process)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    ~FakeServer()
    {
        process.terminate();
        process.waitForFinished(3000);
    }

    bool start(QString const& program, QStringList const& arguments)
    {
        process.start(program, arguments);
        return QTest::qWaitFor([this] { return log.lines.contains(QStringLiteral("READY")); }, 10000);
    }

    QStringList notifications() const { return log.starting(QStringLiteral("NOTIFY ")); }
    int capabilityCalls() const { return log.lines.count(QStringLiteral("CAPABILITIES")); }

    QProcess process;
    ServerLog log;
};

QString notifyBody(QString const& line)
{
    return QJsonDocument::fromJson(line.toUtf8()).object().value(QStringLiteral("body")).toString();
}

bool logContains(QString const& folder, QString const& text)
{
    for (QString const& name : QDir(folder).entryList(QDir::Files)) {
        QFile log(QDir(folder).filePath(name));
        if (log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(text)) {
            return true;
        }
    }
    return false;
}

void showBalloon(QObject* tray)
{
    QMetaObject::invokeMethod(
        tray, "showTrayNotification", Q_ARG(QVariant, title), Q_ARG(QVariant, message), Q_ARG(QVariant, true));
}

// The hung server is asked once, whatever the number of balloons; its successor is asked again.
void checkSilentThenReplaced(QObject* tray, TrayBalloonText* balloonText, FakeServer& silent, QString const& program)
{
    // Asked once the icon is made, not at a balloon: the balloons find the question already out.
    expect(QTest::qWaitFor([&] { return silent.capabilityCalls() > 0; }, 10000),
        QStringLiteral("the server was not asked once the icon was made"));
    constexpr int balloons = 3;
    for (int shown = 0; shown < balloons; ++shown) {
        showBalloon(tray);
    }
    expect(QTest::qWaitFor([&] { return silent.notifications().size() == balloons; }, 20000),
        QStringLiteral("%1 of %2 balloons reached the silent server").arg(silent.notifications().size()).arg(balloons));
    for (QString const& line : silent.notifications()) {
        expect(notifyBody(line) == escapedMessage,
            QStringLiteral("a body to the silent server is %1, not escaped").arg(notifyBody(line)));
    }
    expect(silent.capabilityCalls() == 1,
        QStringLiteral("%1 balloons cost %2 GetCapabilities calls, not 1").arg(balloons).arg(silent.capabilityCalls()));

    FakeServer successor;
    expect(successor.start(program, { QStringLiteral("--replace") }),
        QStringLiteral("the second notification server did not take the name"));
    expect(QTest::qWaitFor([&] { return successor.capabilityCalls() > 0 && balloonText->hasAnswers(); }, 10000),
        QStringLiteral("the server that took the name over was not asked, or its answer did not come in"));
    showBalloon(tray);
    expect(QTest::qWaitFor([&] { return !successor.notifications().isEmpty(); }, 10000),
        QStringLiteral("no Notify call reached the server that took the name over"));
    expect(notifyBody(successor.notifications().value(0)) == message,
        QStringLiteral("the body to the plain server is %1, not as it is")
            .arg(notifyBody(successor.notifications().value(0))));
    expect(successor.capabilityCalls() == 1,
        QStringLiteral("the second server got %1 GetCapabilities calls, not 1").arg(successor.capabilityCalls()));
    expect(silent.capabilityCalls() == 1, QStringLiteral("the silent server was asked again"));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    QString const logFolder = usePrivateUserFolders(home);
    LoggerManager::fileName = QStringLiteral("lumatrel");

    QCoreApplication::setApplicationName(QStringLiteral("Lumatrel"));
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("case"), QStringLiteral("markup, plain, xembed, no-host, silent or unlisted."),
        QStringLiteral("case") });
    parser.addOption({ QStringLiteral("notifications"), QStringLiteral("The fake notification server."),
        QStringLiteral("program") });
    parser.addOption({ QStringLiteral("out"), QStringLiteral("Folder of the screenshot."), QStringLiteral("folder") });
    parser.process(application);
    QString const testCase = parser.value(QStringLiteral("case"));
    QString const serverProgram = parser.value(QStringLiteral("notifications"));
    bool const statusNotifier = testCase == QStringLiteral("markup") || testCase == QStringLiteral("plain")
        || testCase == QStringLiteral("silent") || testCase == QStringLiteral("unlisted");

    FakeServer server;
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
    if (testCase == QStringLiteral("silent")) {
        serverArguments << QStringLiteral("--silent");
    }
    if (!server.start(serverProgram, serverArguments)) {
        std::fprintf(stderr, "the fake notification server did not start\n");
        return 2;
    }

    // The tray probe's answer is not needed: the icon is made here, as the interface does when the
    // window reports a tray, in a handler of that signal after the window's own.
    BaseRootWindow::setTrayProbeProgram(QStringLiteral("true"));
    RootWindow window;
    auto* balloonText = window.findChild<TrayBalloonText*>();
    if (!balloonText) {
        std::fprintf(stderr, "the window has no TrayBalloonText\n");
        return 2;
    }
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qml/Tray/View.qml")));
    QObject* tray = nullptr;
    QObject::connect(&window, &BaseRootWindow::showTrayIcon, [&] {
        tray = component.createWithInitialProperties(
            { { QStringLiteral("window"), QVariant::fromValue<QObject*>(&window) } });
    });
    emit window.showTrayIcon();
    if (!tray) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(component.errorString()));
        return 2;
    }

    // Qt chose its way when it made the icon: a StatusNotifierItem registered with the watcher, or
    // an XEmbed icon docked in the tray.
    bool const iconShown = statusNotifier
        ? QTest::qWaitFor([&] { return !server.log.starting(QStringLiteral("ITEM ")).isEmpty(); }, 10000)
        : QTest::qWaitFor([] { return visibleTopLevel("QSystemTrayIconSys") != nullptr; }, 10000);
    expect(iconShown, QStringLiteral("the tray icon was not shown the expected way"));

    if (testCase == QStringLiteral("silent")) {
        checkSilentThenReplaced(tray, balloonText, server, serverProgram);
    } else if (testCase == QStringLiteral("unlisted")) {
        expect(QTest::qWaitFor([&] { return logContains(logFolder, QStringLiteral("Cannot tell how")); }, 10000),
            QStringLiteral("the refused question about the tray was not logged"));
        showBalloon(tray);
    } else {
        expect(QTest::qWaitFor([&] { return balloonText->hasAnswers(); }, 10000),
            QStringLiteral("the answers of the bus did not come in"));
        showBalloon(tray);
    }

    if (testCase == QStringLiteral("markup") || testCase == QStringLiteral("plain")
        || testCase == QStringLiteral("unlisted")) {
        expect(QTest::qWaitFor([&] { return !server.notifications().isEmpty(); }, 10000),
            QStringLiteral("no Notify call reached the notification server"));
        QJsonObject const notify = QJsonDocument::fromJson(server.notifications().value(0).toUtf8()).object();
        std::printf("Notify: %s\n", qUtf8Printable(server.notifications().value(0)));
        expect(notify.value(QStringLiteral("app_name")).toString() == QStringLiteral("Lumatrel"),
            QStringLiteral("app_name"));
        expect(notify.value(QStringLiteral("summary")).toString() == title, QStringLiteral("the summary changed"));
        QString const expectedBody = testCase == QStringLiteral("plain") ? message : escapedMessage;
        expect(notify.value(QStringLiteral("body")).toString() == expectedBody,
            QStringLiteral("the body is %1, not %2")
                .arg(notify.value(QStringLiteral("body")).toString(), expectedBody));
    } else if (!statusNotifier) {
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
        expect(server.notifications().isEmpty(),
            QStringLiteral("a balloon of Qt's own also went to the notification server"));
    }

    delete tray;
    std::printf("%s: %s\n", qUtf8Printable(testCase), failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
