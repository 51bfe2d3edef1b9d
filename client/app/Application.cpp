#include "Application.h"

#include "AccountModule.h"
#include "AlertsModule.h"
#include "BannerModule.h"
#include "BaseRootWindow.h"
#include "ClientImpl.h"
#include "ConfigurationsModule.h"
#include "EventsListModel.h"
#include "FeaturesModule.h"
#include "InterfaceLocale.h"
#include "LoggerManager.h"
#include "ModulesList.h"
#include "NetworkManager.h"
#include "NotificationsModule.h"
#include "PlatformLinksModule.h"
#include "ProviderModule.h"
#include "RootWindow.h"
#include "SettingsManager.h"
#include "SettingsModule.h"
#include "VPNEventsModule.h"
#include "VPNModule.h"
#include "VPNStatisticsModule.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>
#include <cstring>

const QString Application::rootViewUrl = QStringLiteral("qrc:/qml/Application/View.qml");

Application::Application(int& argc, char** argv, const QString& serviceName)
    : QApplication(argc, argv)
{
    // Qt has taken its own options out of the argument list by now.
    for (int index = 0; index < argc; ++index) {
        if (std::strcmp(argv[index], "--tray") == 0) {
            BaseRootWindow::setStartMinimized();
        }
    }

    LoggerManager::instance()->logApplicationState(QStringLiteral("Started"));

    InterfaceLocale::applySystemLocale(this);

    auto* networkManager = new NetworkManager(this);
    auto* settingsManager = new SettingsManager(this);
    auto* eventsListModel = new EventsListModel(this);
    auto* client = new ClientImpl(serviceName, networkManager, settingsManager, eventsListModel, this);
    modulesList = new ModulesList(settingsManager, client, this);

    // Each module is registered before the next one is built.
    modulesList->registerModule("ModuleFeatures", new FeaturesModule(networkManager, settingsManager, this));
    modulesList->registerModule("ModuleProvider", new ProviderModule(networkManager, settingsManager, this));
    modulesList->registerModule(
        "ModuleAccount", new AccountModule(networkManager, settingsManager, eventsListModel, this));
    modulesList->registerModule("ModuleVPN", new VPNModule(networkManager, settingsManager, client, this));
    auto* configurationsModule = new ConfigurationsModule(networkManager, settingsManager, this);
    modulesList->registerModule("ModuleConfigurations", configurationsModule);
    modulesList->registerModule("ModuleVPNStatistics", new VPNStatisticsModule(networkManager, settingsManager, this));
    modulesList->registerModule("ModuleSettings", new SettingsModule(networkManager, settingsManager, this));
    modulesList->registerModule(
        "ModuleVPNEvents", new VPNEventsModule(networkManager, settingsManager, eventsListModel, this));
    modulesList->registerModule("ModuleBanner", new BannerModule(networkManager, settingsManager, this));
    modulesList->registerModule("ModuleNotifications", new NotificationsModule(networkManager, settingsManager, this));
    modulesList->registerModule(
        "ModuleAlerts", new AlertsModule(networkManager, settingsManager, client, configurationsModule, this));
    modulesList->registerModule("ModulePlatformLinks", new PlatformLinksModule(networkManager, settingsManager, this));
}

Application::~Application()
{
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logApplicationState(QStringLiteral("Finished"));
    }
}

int Application::run()
{
    QQmlApplicationEngine engine;
    modulesList->enumModules(ModulesList::Forward, [&engine](const std::string& name, BaseApplicationModule* module) {
        engine.rootContext()->setContextProperty(QString::fromStdString(name), module);
    });
    qmlRegisterType<RootWindow>("com.orsolansolutions.vpnclient", 1, 0, "RootWindow");

    engine.load(QUrl(rootViewUrl));
    if (engine.rootObjects().isEmpty()) {
        LoggerManager::instance()->logApplicationError(
            QStringLiteral("The interface %1 could not be loaded").arg(rootViewUrl));
        return -1;
    }

    modulesList->onApplicationStarted();
    const int exitCode = exec();
    modulesList->onApplicationFinished();
    return exitCode;
}
