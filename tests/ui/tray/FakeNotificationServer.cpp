// A stand-in for the desktop's notification server and, when asked, for its StatusNotifierItem
// watcher with a tray host, on the session bus of a test (never the user's). One line each on
// standard output:
//   READY                 the names are owned
//   ITEM <service>        a tray icon registered with the watcher
//   CAPABILITIES          a GetCapabilities call
//   NOTIFY <json>         a Notify call: {"app_name", "app_icon", "summary", "body", "actions",
//                         "urgency", "expire_timeout"}
// Options: --markup advertises "body-markup" among the capabilities; --silent never answers
// GetCapabilities, as a hung server; --watcher also owns org.kde.StatusNotifierWatcher, reporting a
// registered host, which is what makes Qt show its tray icon as a StatusNotifierItem and send its
// balloons here; --no-host makes that watcher report no host. Each server lets another take its
// name, as desktop notification servers do; --replace takes it from the one running.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {

void say(QByteArray const& line)
{
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

class Notifications : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    Notifications(bool markup, bool silent)
        : m_markup(markup)
        , m_silent(silent)
    {
    }

public slots:
    QStringList GetCapabilities()
    {
        say("CAPABILITIES");
        if (m_silent) {
            // The caller waits until its own time-out: the reply is never sent.
            setDelayedReply(true);
            return {};
        }
        QStringList capabilities { QStringLiteral("body"), QStringLiteral("actions") };
        if (m_markup) {
            capabilities << QStringLiteral("body-markup") << QStringLiteral("body-images");
        }
        return capabilities;
    }

    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) const
    {
        vendor = QStringLiteral("Lumatrel tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake-notifications");
    }

    uint Notify(QString const& appName, uint, QString const& appIcon, QString const& summary, QString const& body,
        QStringList const& actions, QVariantMap const& hints, int expireTimeout)
    {
        QJsonObject const call { { QStringLiteral("app_name"), appName }, { QStringLiteral("app_icon"), appIcon },
            { QStringLiteral("summary"), summary }, { QStringLiteral("body"), body },
            { QStringLiteral("actions"), QJsonArray::fromStringList(actions) },
            { QStringLiteral("urgency"), hints.value(QStringLiteral("urgency")).toInt() },
            { QStringLiteral("expire_timeout"), expireTimeout } };
        say("NOTIFY " + QJsonDocument(call).toJson(QJsonDocument::Compact));
        return ++m_lastId;
    }

    void CloseNotification(uint) { }

private:
    bool m_markup;
    bool m_silent;
    uint m_lastId = 0;
};

class StatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit StatusNotifierWatcher(bool hostRegistered)
        : m_hostRegistered(hostRegistered)
    {
    }

    bool isHostRegistered() const { return m_hostRegistered; }
    QStringList items() const { return m_items; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(QString const& service)
    {
        m_items << service;
        say("ITEM " + service.toUtf8());
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(QString const&) { }

signals:
    void StatusNotifierItemRegistered(QString const& service);
    void StatusNotifierItemUnregistered(QString const& service);
    void StatusNotifierHostRegistered();

private:
    bool m_hostRegistered;
    QStringList m_items;
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList const arguments = QCoreApplication::arguments();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no session bus\n");
        return 2;
    }
    constexpr auto everything
        = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;

    Notifications notifications(
        arguments.contains(QStringLiteral("--markup")), arguments.contains(QStringLiteral("--silent")));
    auto const takeOver = arguments.contains(QStringLiteral("--replace"))
        ? QDBusConnectionInterface::ReplaceExistingService
        : QDBusConnectionInterface::DontQueueService;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications, everything)
        || bus.interface()->registerService(
               QStringLiteral("org.freedesktop.Notifications"), takeOver, QDBusConnectionInterface::AllowReplacement)
            != QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "cannot own org.freedesktop.Notifications\n");
        return 2;
    }
    StatusNotifierWatcher watcher(!arguments.contains(QStringLiteral("--no-host")));
    if (arguments.contains(QStringLiteral("--watcher"))
        && (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, everything)
            || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))) {
        std::fprintf(stderr, "cannot own org.kde.StatusNotifierWatcher\n");
        return 2;
    }
    say("READY");
    return application.exec();
}

#include "FakeNotificationServer.moc"
