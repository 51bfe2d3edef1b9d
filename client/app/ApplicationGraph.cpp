/*
 * Creates the shared services in dependency order, each a child of the given owner, then twelve
 * modules registered in a fixed order under their context names; publish later hands that same
 * list to a QML root context so the interface reaches each module by its name.
 */
#include "ApplicationGraph.h"

#include "ModulesList.h"
#include "RootWindow.h"
#include "api/NetworkManager.h"
#include "app/modules/AccountModule.h"
#include "app/modules/AlertsModule.h"
#include "app/modules/BannerModule.h"
#include "app/modules/ConfigurationsModule.h"
#include "app/modules/FeaturesModule.h"
#include "app/modules/NotificationsModule.h"
#include "app/modules/PlatformLinksModule.h"
#include "app/modules/ProviderModule.h"
#include "app/modules/SettingsModule.h"
#include "app/modules/VPNEventsModule.h"
#include "app/modules/VPNModule.h"
#include "app/modules/VPNStatisticsModule.h"
#include "store/EventsListModel.h"
#include "store/SettingsManager.h"
#include "vpn/ClientImpl.h"

#include <QQmlContext>
#include <QQmlEngine>

ModulesList* ApplicationGraph::build(QObject* owner, QString const& serviceName)
{
    auto* networkManager = new NetworkManager(owner);
    auto* settingsManager = new SettingsManager(owner);
    auto* eventsListModel = new EventsListModel(owner);
    // The client takes the three services built just before it, so these lines must keep this
    // order; serviceName only reaches the client.
    auto* client = new ClientImpl(serviceName, networkManager, settingsManager, eventsListModel, owner);
    // The module list gets the settings store and the client but none of the modules; they are
    // added one by one below.
    auto* modulesList = new ModulesList(settingsManager, client, owner);

    // The string is the name under which publish places the module in the root context, so
    // renaming it changes what the QML views must refer to.
    modulesList->registerModule("ModuleFeatures", new FeaturesModule(networkManager, settingsManager, owner));
    modulesList->registerModule("ModuleProvider", new ProviderModule(networkManager, settingsManager, owner));
    modulesList->registerModule(
        "ModuleAccount", new AccountModule(networkManager, settingsManager, eventsListModel, owner));
    modulesList->registerModule("ModuleVPN", new VPNModule(networkManager, settingsManager, client, owner));
    // Held in a variable because AlertsModule takes this same instance, so it has to be built
    // before the alerts module.
    auto* configurationsModule = new ConfigurationsModule(networkManager, settingsManager, owner);
    modulesList->registerModule("ModuleConfigurations", configurationsModule);
    modulesList->registerModule("ModuleVPNStatistics", new VPNStatisticsModule(networkManager, settingsManager, owner));
    modulesList->registerModule("ModuleSettings", new SettingsModule(networkManager, settingsManager, owner));
    modulesList->registerModule(
        "ModuleVPNEvents", new VPNEventsModule(networkManager, settingsManager, eventsListModel, owner));
    modulesList->registerModule("ModuleBanner", new BannerModule(networkManager, settingsManager, owner));
    modulesList->registerModule("ModuleNotifications", new NotificationsModule(networkManager, settingsManager, owner));
    // The alerts module is the only one here that receives another module as well as the client.
    modulesList->registerModule(
        "ModuleAlerts", new AlertsModule(networkManager, settingsManager, client, configurationsModule, owner));
    modulesList->registerModule("ModulePlatformLinks", new PlatformLinksModule(networkManager, settingsManager, owner));
    return modulesList;
}

void ApplicationGraph::publish(QQmlEngine& engine, ModulesList* modulesList)
{
    // Each registered name becomes a root-context property pointing at its module; this must
    // happen before the engine loads a view that uses those names.
    modulesList->enumModules(ModulesList::Forward, [&engine](const std::string& name, BaseApplicationModule* module) {
        engine.rootContext()->setContextProperty(QString::fromStdString(name), module);
    });
    // Registers RootWindow as a creatable QML type, version 1.0, under the module URI given here.
    qmlRegisterType<RootWindow>("com.orsolansolutions.vpnclient", 1, 0, "RootWindow");
}
