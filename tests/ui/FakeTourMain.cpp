// The interface over fake modules, in the program's own window, walked screen by screen under a
// display (Xvfb), with a screenshot of each step:  lumatrel_fake_tour --out FOLDER [--prefix NAME-]
// With --test-tray-icon it is the tray probe child, as the program is.
#include "Crypto.h"
#include "TourDriver.h"
#include "app/InterfaceLocale.h"
#include "app/RootWindow.h"
#include "app/TrayProbe.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cstring>

namespace {

// Each pair maps a QML context property name to the property of the fake-modules object that
// supplies it.
const char* const moduleNames[][2] = { { "ModuleFeatures", "features" }, { "ModuleProvider", "provider" },
    { "ModuleAccount", "account" }, { "ModuleVPN", "vpn" }, { "ModuleConfigurations", "configurations" },
    { "ModuleVPNStatistics", "vpnStatistics" }, { "ModuleSettings", "settings" }, { "ModuleVPNEvents", "vpnEvents" },
    { "ModuleBanner", "banner" }, { "ModuleNotifications", "notifications" }, { "ModuleAlerts", "alerts" },
    { "ModulePlatformLinks", "platformLinks" } };

// On a load or creation error, this logs the component's errors and returns null.
QObject* createFrom(QQmlEngine& engine, const QString& path)
{
    QQmlComponent component(&engine, QUrl::fromLocalFile(path));
    QObject* object = component.create();
    if (!object)
        qCritical().noquote() << component.errorString();
    return object;
}

} // namespace

int main(int argc, char** argv)
{
    Crypto::initialize();
    // The tray probe is checked before any application object is built, so that child process runs
    // only TrayProbe and exits with its result.
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--test-tray-icon") == 0)
            return TrayProbe::reportSystemTray(argc, argv);
    }

    // The window's command socket lives in a runtime folder of this run, never the user's.
    QTemporaryDir runtimeFolder;
    // The folder is owner-only. The variable is set before the application and the window exist,
    // so whatever reads it in this process finds the temporary folder.
    QFile::setPermissions(runtimeFolder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());

    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ "out", "Folder of the screenshots.", "folder", "screenshots" });
    parser.addOption({ "prefix", "Prefix of the file names.", "prefix", "" });
    parser.process(application);

    InterfaceLocale::applySystemLocale(&application);

    TourDriver driver(parser.value("out"), parser.value("prefix"));
    QQmlApplicationEngine engine;
    // The path is built from a compile-time folder. Any setup failure ends the program with exit
    // code 2.
    QObject* fakes = createFrom(engine, QStringLiteral(LUMATREL_TOUR_FOLDER "/../qml/FakeModules.qml"));
    if (!fakes)
        return 2;
    // The context properties are set before View.qml loads, so its bindings find them on first
    // evaluation.
    for (const auto& names : moduleNames)
        engine.rootContext()->setContextProperty(names[0], fakes->property(names[1]).value<QObject*>());
    engine.rootContext()->setContextProperty("fakes", fakes);
    engine.rootContext()->setContextProperty("tour", &driver);
    // The type is registered before the load, since View.qml is loaded after this line.
    qmlRegisterType<RootWindow>("com.orsolansolutions.vpnclient", 1, 0, "RootWindow");

    engine.load(QUrl(QStringLiteral("qrc:/qml/Application/View.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    driver.setWindow(window);
    engine.rootContext()->setContextProperty("rootWindow", window);

    QObject* tour = createFrom(engine, QStringLiteral(LUMATREL_TOUR_FOLDER "/FakeTour.qml"));
    if (!tour)
        return 2;
    // steps is a JavaScript array. Each entry is an object with a run function and may have until,
    // wait, check and name.
    const QJSValue steps = tour->property("steps").value<QJSValue>();
    const int count = steps.property("length").toInt();
    for (int index = 0; index < count; ++index) {
        const QJSValue step = steps.property(index);
        // until is polled for up to 10 seconds. When it never holds, the failure is recorded but
        // the step still runs.
        if (step.hasProperty("until")) {
            QJSValue until = step.property("until");
            if (!QTest::qWaitFor([&until] { return until.call().toBool(); }, 10000))
                driver.fail(step.property("name").toString() + ": the awaited condition never held");
        }
        const QJSValue result = step.property("run").call();
        if (result.isError())
            driver.fail(step.property("name").toString() + ": " + result.toString());
        // Without a wait, the step pauses 800 ms so the interface settles before the check and the
        // screenshot.
        QTest::qWait(step.hasProperty("wait") ? step.property("wait").toInt() : 800);
        if (step.hasProperty("check")) {
            const QJSValue checked = step.property("check").call();
            if (checked.isError())
                driver.fail(step.property("name").toString() + ": " + checked.toString());
        }
        // A step with an empty name takes no screenshot.
        if (!step.property("name").toString().isEmpty())
            driver.shoot(step.property("name").toString());
    }

    // Screenshot paths are printed one per line on standard output. The exit code is 1 when any
    // failure was recorded.
    QTextStream out(stdout);
    for (const QString& path : driver.screenshots())
        out << path << '\n';
    out.flush();
    return driver.failures() == 0 ? 0 : 1;
}
