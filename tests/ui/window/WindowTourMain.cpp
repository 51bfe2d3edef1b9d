// The real interface over the real application graph, in a window under a display (Xvfb): the
// stand-in account service answers the backend requests, a test service answers on a socket of
// its own, and the settings, logs and runtime folders are temporary. The tour clicks through
// first start, sign-in, choosing a configuration, connect, disconnect, the account page and
// logout, checks on each screen its colours, texts, layout direction and what the test service
// saw, saves a screenshot of each screen, and ends with the tray menu's Quit. With --test-tray-icon it is the tray
// probe child, as the program is.
//   lumatrel_window_tour --out FOLDER
#include "Crypto.h"
#include "LoggerManager.h"
#include "PrivateUserFolders.h"
#include "StandinAccountService.h"
#include "TestService.h"
#include "TourDriver.h"
#include "api/BackendUrls.h"
#include "app/ApplicationController.h"
#include "app/ApplicationGraph.h"
#include "app/InterfaceLocale.h"
#include "app/ModulesList.h"
#include "app/TrayProbe.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <cstring>
namespace {

// Qt's own complaints about the tray item (such as one shown before its icon was set).
QStringList trayWarnings;
QtMessageHandler nextMessageHandler = nullptr;

void collectTrayWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QSystemTrayIcon::")))
        trayWarnings << message;
    nextMessageHandler(type, context, message);
}

// Runs the tour's steps; each waits for its condition, runs, waits, checks and is photographed.
void runTour(QQmlEngine& engine, TourDriver& driver, const QString& path)
{
    QQmlComponent component(&engine, QUrl::fromLocalFile(path));
    QObject* tour = component.create();
    if (!tour) {
        driver.fail(component.errorString());
        return;
    }
    const QJSValue steps = tour->property("steps").value<QJSValue>();
    const int count = steps.property("length").toInt();
    for (int index = 0; index < count; ++index) {
        const QJSValue step = steps.property(index);
        const QString name = step.property("name").toString();
        if (step.hasProperty("until")) {
            QJSValue until = step.property("until");
            if (!QTest::qWaitFor([&until] { return until.call().toBool(); }, 20000)) {
                driver.fail(QStringLiteral("step %1 (%2): the awaited condition never held").arg(index).arg(name));
                break;
            }
        }
        const QJSValue result = step.property("run").call();
        if (result.isError())
            driver.fail(name + ": " + result.toString());
        QTest::qWait(step.hasProperty("wait") ? step.property("wait").toInt() : 800);
        if (step.hasProperty("check")) {
            const QJSValue checked = step.property("check").call();
            if (checked.isError())
                driver.fail(name + ": " + checked.toString());
        }
        if (!name.isEmpty())
            driver.shoot(name);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Crypto::initialize();
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--test-tray-icon") == 0)
            return TrayProbe::reportSystemTray(argc, argv);
    }
    nextMessageHandler = qInstallMessageHandler(collectTrayWarnings);

    QTemporaryDir home;
    const QString logFolder = usePrivateUserFolders(home);
    LoggerManager::fileName = QStringLiteral("lumatrel");

    QCoreApplication::setApplicationName(QStringLiteral("Lumatrel"));
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ "out", "Folder of the screenshots.", "folder", "screenshots" });
    parser.addOption({ "prefix", "Prefix of the file names.", "prefix", "" });
    parser.addOption({ "no-tray", "Without a system tray: check that the tray probe repeats, then quit." });
    parser.process(application);

    LoggerManager::instance()->logApplicationState(QStringLiteral("Started"));
    InterfaceLocale::applySystemLocale(&application);

    StandinAccountService standin;
    if (!standin.isRunning()) {
        qCritical() << "the stand-in account service did not start";
        return 2;
    }
    BackendUrls::setBasesForTesting(standin.apiBase, standin.serviceBase);
    // The demo configuration, offered to members and subscribers alike, for every update of the run.
    const QJsonObject configuration { { "configuration", "demo-1" }, { "name", "Demo server" }, { "country", "nl" },
        { "showmember", true }, { "showsubscriber", true },
        { "settings",
            QJsonObject {
                { "configuration",
                    QStringLiteral("client\ndev tun\nproto udp\nremote 127.0.0.1 1194\nnobind\nauth-user-pass\n") },
                { "include",
                    QJsonObject { { "account",
                        QJsonObject {
                            { "openvpn", QJsonObject { { "username", true }, { "password", true } } } } } } } } },
        { "tags", QJsonArray { QJsonObject { { "text", "Demo" }, { "color", "#8BFFE5" } } } } };
    QJsonArray updates;
    for (int index = 0; index < 20; ++index)
        updates.append(QJsonObject { { "status", 200 },
            { "json", QJsonObject { { "status", "enabled" }, { "configurations", QJsonArray { configuration } } } } });
    standin.script(QStringLiteral("service"), QStringLiteral("/update"), updates);
    const QString socketSuffix = QStringLiteral("-window-tour-%1").arg(QCoreApplication::applicationPid());
    TestService service(socketSuffix);

    // The program's graph, with the client on the test service's socket.
    auto* modulesList = ApplicationGraph::build(&application, socketSuffix);

    TourDriver driver(parser.value("out"), parser.value("prefix"));
    int exitCode = 0;
    {
        QQmlApplicationEngine engine;
        ApplicationGraph::publish(engine, modulesList);
        engine.rootContext()->setContextProperty("tour", &driver);
        engine.rootContext()->setContextProperty("service", &service);
        engine.rootContext()->setContextProperty("logFolder", logFolder);
        engine.load(QUrl(QStringLiteral("qrc:/qml/Application/View.qml")));
        if (engine.rootObjects().isEmpty())
            return 2;
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        driver.setWindow(window);
        engine.rootContext()->setContextProperty("rootWindow", window);

        modulesList->onApplicationStarted();
        if (parser.isSet("no-tray")) {
            // Each "unavailable" report schedules one more probe child about 5 s later; a report arrives when
            // its child has started up, which varies by a second or so on a loaded machine.
            auto* controller = window->findChild<ApplicationController*>();
            auto* reports = new QList<qint64>;
            QElapsedTimer clock;
            clock.start();
            QObject::connect(controller, &ApplicationController::systemTrayIconUnavailableReceived, &application,
                [reports, clock] { reports->append(clock.elapsed()); });
            QTimer::singleShot(13000, &application, [&driver, reports, window] {
                driver.expect(reports->size() >= 2, QStringLiteral("%1 tray reports in 13 s").arg(reports->size()));
                for (int index = 1; index < reports->size(); ++index) {
                    const qint64 gap = reports->at(index) - reports->at(index - 1);
                    driver.expect(gap >= 4000 && gap <= 8000, QStringLiteral("probes %1 ms apart").arg(gap));
                }
                const QVariant tray = window->property("trayIcon");
                driver.expect(tray.isNull() || tray.value<QObject*>() == nullptr,
                    QStringLiteral("a tray icon exists without a tray"));
                delete reports;
                QCoreApplication::quit();
            });
        } else {
            QTimer::singleShot(0, &application, [&] {
                runTour(engine, driver, QStringLiteral(LUMATREL_WINDOW_TOUR_FOLDER "/WindowTour.qml"));
                // The tour ends with the tray's Quit; a tour that could not get there ends here.
                QTimer::singleShot(5000, &application, [&driver] {
                    driver.fail(QStringLiteral("the program did not quit"));
                    QCoreApplication::exit(3);
                });
            });
        }
        exitCode = QApplication::exec();
        modulesList->onApplicationFinished();
    }
    LoggerManager::instance()->logApplicationState(QStringLiteral("Finished"));

    // The last line of the day's log is the end of the run.
    QString lastLine;
    for (const QFileInfo& file : QDir(logFolder).entryInfoList({ QStringLiteral("lumatrel.*.log") }, QDir::Files)) {
        QFile log(file.filePath());
        if (log.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
            lastLine = QString::fromUtf8(lines.last());
        }
    }
    driver.expect(
        lastLine.endsWith(QStringLiteral("[APP] Finished")), QStringLiteral("the log ends with: ") + lastLine);
    driver.expect(
        trayWarnings.isEmpty(), QStringLiteral("Qt warned about the tray: ") + trayWarnings.join(QStringLiteral("; ")));

    QTextStream out(stdout);
    for (const QString& path : driver.screenshots())
        out << path << '\n';
    out.flush();
    if (exitCode != 0)
        return exitCode;
    return driver.failures() == 0 ? 0 : 1;
}
