// The Qt bridge: the text of every code in the English and Russian catalogues, the signal and
// the log line each code gives, and delivery of its signals to the main thread.
#include "ChainRecorder.h"
#include "LoggerManager.h"
#include "OpenVPNManager.h"
#include "QtDaemonHandler.h"
#include "ServerIPAddressHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// English source texts as the English catalogue renders them, and the Russian ones; %1 is the name.
struct TextRow
{
    VPNNotification code;
    // An empty text means localizeNotification is expected to give an empty string for that code,
    // as for LogLine and for numbers outside the enum.
    char const* english;
    char const* russian;
};

// Rows are kept in code order. The test checks that row i has code i for every code below
// vpnNotificationCount, so texts.at(code) finds a code's row. The last two rows are numbers that
// are no code.
std::vector<TextRow> const texts {
    { VPNNotification::LogLine, "", "" },
    { VPNNotification::ServiceUnreachable, "Cannot connect to the local service", "Не удаётся соединиться с сервисом" },
    { VPNNotification::NotAuthorized, "Not authorized to connect to VPN service", "Провайдер отключён" },
    { VPNNotification::ConfigurationRefused, "Cannot validate the configuration", "Ошибка проверки конфигурации" },
    { VPNNotification::CredentialsRefused, "Cannot validate the credentials", "Ошибка проверки учётных данных" },
    { VPNNotification::SubscriptionRequired, "Configuration requires subscription",
        "Конфигурация требует действительной подписки" },
    { VPNNotification::AccountNotValidated, "Cannot validate the account", "Ошибка проверки аккаунта" },
    { VPNNotification::TunSetupFailed, "Error setting up TUN/TAP interface",
        "Ошибка при настройке tun/tap интерфейса" },
    { VPNNotification::TunInterfaceDisabled, "TUN/TAP interface is disabled", "Tun/tap интерфейс отключён" },
    { VPNNotification::ConnectionFailed, "Cannot connect to VPN", "Невозможно подключиться к VPN" },
    { VPNNotification::ReconnectScheduled, "Reconnecting to Office", "Повторное подключение к Office" },
    { VPNNotification::KillSwitchInstallFailed, "Cannot install VPN Kill Switch",
        "Ошибка инициализации функции экстренного отключения от интернета" },
    { VPNNotification::KillSwitchInstalled, "VPN Kill Switch installed",
        "Функция экстренного отключения от интернета инициализирована" },
    { VPNNotification::KillSwitchRemoved, "VPN Kill Switch removed",
        "Функция экстренного отключения от интернета удалена" },
    { VPNNotification::TunReinstalling, "Cannot setting up TUN/TAP interface, reinstalling it",
        "Ошибка при настройке tun/tap интерфейса, переустановка драйвера" },
    { VPNNotification::ResolverPatchFailed, "Cannot patch resolv.conf", "Ошибка обновления resolv.conf" },
    { VPNNotification::ResolverPatched, "resolv.conf patched", "resolv.conf обновлён" },
    { VPNNotification::ResolverRestoreFailed, "Cannot restore resolv.conf", "Ошибка восстановления resolv.conf" },
    { VPNNotification::ResolverRestored, "resolv.conf restored", "resolv.conf восстановлен" },
    { VPNNotification::UnknownStatus, "Unknown VPN status", "Неизвестный статус" },
    { VPNNotification::VerifyingAccount, "Verifying account", "Проверка аккаунта" },
    { VPNNotification::Connecting, "Connecting to Office", "Подключение к Office" },
    { VPNNotification::Connected, "Connected to Office", "Соединение с Office установлено" },
    { VPNNotification::Disconnecting, "Disconnecting from Office", "Отключение от Office" },
    { VPNNotification::Disconnected, "Disconnected from Office", "Соединение с Office закрыто" },
    { VPNNotification::Reconnecting, "Reconnecting to Office", "Повторное подключение к Office" },
    { VPNNotification::Resolving, "Resolving host", "Поиск сервера" },
    { VPNNotification::Waiting, "Waiting", "Ожидание ответа" },
    { VPNNotification::WaitingForProxy, "Waiting for the proxy", "Ожидание ответа прокси" },
    { VPNNotification::RetrievingConfiguration, "Retrieving configuration", "Получение конфигурации" },
    { VPNNotification::AssigningAddress, "Assigning IP address", "Получение IP адреса" },
    { VPNNotification::AddingRoutes, "Adding routes", "Обновление таблицы маршрутизации" },
    { VPNNotification::Pausing, "Pausing", "Приостановка" },
    { VPNNotification::Resuming, "Resuming", "Возобновление" },
    { VPNNotification::Relaying, "Relaying", "Ретрансляция" },
    { VPNNotification::UnknownError, "Unknown VPN error", "Неизвестная ошибка" },
    { VPNNotification::AuthenticationFailed, "General authentication error", "Ошибка аутентификации" },
    { VPNNotification::CertificateVerificationFailed, "Peer certificate verification failure",
        "Ошибка проверки сертификата" },
    { VPNNotification::TlsVersionTooLow, "Peer cannot handshake at our minimum required TLS version",
        "Несовместимая версия TLS" },
    { VPNNotification::ServerHalt, "HALT message from server received", "Получено HALT сообщение от сервера" },
    { VPNNotification::ConnectionTimeout, "Connection failed to establish within given time",
        "Таймаут при установки соединения" },
    { VPNNotification::InactivityTimeout, "Disconnected due to inactive timer", "Таймаут неактивности" },
    { VPNNotification::DynamicChallengeFailed, "Error processing dynamic challenge",
        "Ошибка обработки динамического запроса" },
    { VPNNotification::ProxyNeedsCredentials, "HTTP proxy needs credentials", "HTTP прокси требует учётные данные" },
    { VPNNotification::ProxyError, "HTTP proxy error", "Ошибка HTTP прокси" },
    { VPNNotification::TunSetupError, "Error setting up TUN/TAP interface", "Ошибка при настройке tun/tap интерфейса" },
    { VPNNotification::TunInterfaceCreationFailed, "Error creating TUN/TAP interface",
        "Ошибка создания tun/tap интерфейса" },
    { VPNNotification::TunDisabled, "TUN/TAP interface is disabled", "Tun/tap интерфейс отключён" },
    { VPNNotification::ExternalKeyError, "Error accessing to PKI certificate or key",
        "Ошибка доступа к сертификату или ключу" },
    { VPNNotification::ExternalKeyAliasInvalid, "Error accessing to PKI certificate or key",
        "Ошибка доступа к сертификату или ключу" },
    { VPNNotification::RelayError, "RELAY error", "Ошибка ретрансляции" },
    { static_cast<VPNNotification>(vpnNotificationCount), "", "" },
    { static_cast<VPNNotification>(-1), "", "" },
};

// Loads the catalogue the way the service does: the locale's own, else the plain English one.
class InstalledCatalogue
{
public:
    // For "ru_RU" the BCP 47 name is "ru", so ":/vpnlibrary_ru.qm" is tried first and the plain
    // catalogue second. The test expects "de_DE" to give the English texts this way. Installing
    // the translator makes QCoreApplication::translate use it.
    explicit InstalledCatalogue(QString const& localeName)
    {
        QString const language = QLocale(localeName).bcp47Name();
        loaded = m_translator.load(QStringLiteral(":/vpnlibrary_%1.qm").arg(language))
            || m_translator.load(QStringLiteral(":/vpnlibrary.qm"));
        QCoreApplication::installTranslator(&m_translator);
    }
    // The translator is removed again, so catalogues from earlier cases don't stack up and answer
    // in a later case.
    ~InstalledCatalogue() { QCoreApplication::removeTranslator(&m_translator); }

    // True when either load succeeded; the tests assert on it before checking any text.
    bool loaded = false;

private:
    QTranslator m_translator;
};

// The bridge is given a session with uid "uid-7", which is the first argument every signal is
// expected to carry.
std::shared_ptr<QtDaemonHandler> connectedBridge()
{
    auto bridge = std::make_shared<QtDaemonHandler>();
    bridge->handleConnectToVPN("uid-7", "Office", "user", "secret", "profile");
    return bridge;
}

// Builds "<LoggerManager::fileName>.<UTC date as yyyy-MM-dd>.log" in the first log folder. Gives
// an empty string if the file can't be opened, which makes the contains checks fail rather than
// crash.
QString todaysLog()
{
    QFile file(QDir(LoggerManager::logFolders().first())
                   .filePath(QStringLiteral("%1.%2.log")
                                 .arg(LoggerManager::fileName,
                                     QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd")))));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(QtDaemonHandler, TextsFollowTheLocalesCatalogue)
{
    struct LocaleCase
    {
        char const* locale;
        bool russian;
    };
    for (auto const& locale :
        { LocaleCase { "ru_RU", true }, LocaleCase { "en_US", false }, LocaleCase { "de_DE", false } }) {
        SCOPED_TRACE(locale.locale);
        InstalledCatalogue catalogue(QString::fromLatin1(locale.locale));
        ASSERT_TRUE(catalogue.loaded);
        // A fresh bridge for each locale, so the texts come from the catalogue installed just
        // above.
        auto bridge = connectedBridge();
        // Every code once and in order, then numbers that are no code.
        for (int code = 0; code < vpnNotificationCount; ++code) {
            ASSERT_EQ(static_cast<int>(texts.at(static_cast<std::size_t>(code)).code), code);
        }
        for (auto const& row : texts) {
            // Out-of-range codes are passed through the same call and must give an empty text.
            EXPECT_EQ(
                bridge->localizeNotification(row.code), QString::fromUtf8(locale.russian ? row.russian : row.english))
                << static_cast<int>(row.code);
        }
    }
}

TEST(QtDaemonHandler, TheUnusedCatalogueEntryIsTranslated)
{
    InstalledCatalogue catalogue(QStringLiteral("ru_RU"));
    // Looked up directly by context and source text: no code in the table renders this entry.
    EXPECT_EQ(QCoreApplication::translate("QtDaemonHandler", "Reconnect to %1 in %2 seconds"),
        QString::fromUtf8("Повторное подключение к %1 через %2 секунд"));
}

TEST(QtDaemonHandler, EachCodeRaisesItsSignalAndLogLine)
{
    InstalledCatalogue catalogue(QStringLiteral("en_US"));
    auto bridge = connectedBridge();
    QSignalSpy log(bridge.get(), &QtDaemonHandler::vpnLog);
    QSignalSpy message(bridge.get(), &QtDaemonHandler::vpnMessage);
    QSignalSpy error(bridge.get(), &QtDaemonHandler::vpnError);
    QSignalSpy connecting(bridge.get(), &QtDaemonHandler::vpnConnecting);
    QSignalSpy connected(bridge.get(), &QtDaemonHandler::vpnConnected);
    QSignalSpy disconnecting(bridge.get(), &QtDaemonHandler::vpnDisconnecting);
    QSignalSpy disconnected(bridge.get(), &QtDaemonHandler::vpnDisconnected);
    // All seven spies are cleared before each row, so a count of 1 on exactly one spy shows that
    // the code went to that signal alone.
    QList<QSignalSpy*> const spies { &log, &message, &error, &connecting, &connected, &disconnecting, &disconnected };

    struct Row
    {
        VPNNotification code;
        bool isError;
        std::string message;
        QSignalSpy* spy;
        QString logLine; // expected in the log, after the time
        QString text; // the text the signal carries
    };
    // Details are trimmed and appended after the text with one space; for example "  \t a library
    // line \n" is logged as "a library line". When the details are empty, the line keeps the
    // space, as in "Reconnecting to Office ". A code with no text leaves two spaces before the
    // details. A status code passed to handleVPNError goes to vpnError, not to its status signal.
    std::vector<Row> const rows {
        { VPNNotification::CredentialsRefused, true, " AUTH_FAILED: bad password\n", &error,
            "[VPN ERROR] Cannot validate the credentials AUTH_FAILED: bad password",
            "Cannot validate the credentials" },
        { VPNNotification::LogLine, false, "  \t a library line \n", &log, "[VPN INFO] a library line", "" },
        { VPNNotification::Connecting, false, "", &connecting, "[VPN STATUS] Connecting to Office", "" },
        { VPNNotification::Connected, false, "", &connected, "[VPN STATUS] Connected to Office", "" },
        { VPNNotification::Disconnecting, false, "", &disconnecting, "[VPN STATUS] Disconnecting from Office", "" },
        { VPNNotification::Disconnected, false, "", &disconnected, "[VPN STATUS] Disconnected from Office", "" },
        { VPNNotification::ReconnectScheduled, false, "", &message, "[VPN MESSAGE] Reconnecting to Office ",
            "Reconnecting to Office" },
        { VPNNotification::ConnectionFailed, false, "held back", &message,
            "[VPN MESSAGE] Cannot connect to VPN held back", "Cannot connect to VPN" },
        { static_cast<VPNNotification>(vpnNotificationCount), false, "odd", &message, "[VPN MESSAGE]  odd", "" },
        { static_cast<VPNNotification>(-1), true, "odd", &error, "[VPN ERROR]  odd", "" },
        { VPNNotification::Connected, true, "as error", &error, "[VPN ERROR] Connected to Office as error",
            "Connected to Office" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.code));
        for (auto* spy : spies) {
            spy->clear();
        }
        auto const code = row.code;
        auto const result = row.isError ? bridge->handleVPNError(code, row.message)
                                        : bridge->handleVPNNotification(code, row.message);
        // Each call, error or notification, known code or not, is expected to return Stop.
        EXPECT_EQ(result, OpenVPNHandlerResult::Stop);
        for (auto* spy : spies) {
            EXPECT_EQ(spy->count(), spy == row.spy ? 1 : 0);
        }
        // Status signals carry only the uid. The three-argument signals also carry the code and
        // the text without the details.
        QList<QVariant> const arguments = row.spy->value(0);
        EXPECT_EQ(arguments.value(0).toString(), QStringLiteral("uid-7"));
        if (arguments.size() == 3) {
            EXPECT_EQ(arguments.value(1).value<VPNNotification>(), code);
            EXPECT_EQ(arguments.value(2).toString(), row.text);
        }
        // The trailing newline is part of the match, so the space that ends "Reconnecting to
        // Office " is really the end of the logged line.
        EXPECT_TRUE(todaysLog().contains(row.logLine + "\n")) << row.logLine.toStdString();
    }
}

TEST(QtDaemonHandler, StatisticsAndTheServerAddressAreRaisedWithoutALogLine)
{
    auto bridge = connectedBridge();
    QSignalSpy statistics(bridge.get(), &QtDaemonHandler::vpnStatistics);
    QSignalSpy information(bridge.get(), &QtDaemonHandler::vpnInformation);
    QString const before = todaysLog();
    // 5000000000 does not fit in 32 bits, so the check shows the byte count arrives whole as
    // qulonglong.
    EXPECT_EQ(bridge->handleVPNStatistics(5000000000LL, 7), OpenVPNHandlerResult::Stop);
    bridge->handleVPNServerIP("192.0.2.10");
    ASSERT_EQ(statistics.count(), 1);
    EXPECT_EQ(statistics.value(0), (QList<QVariant> { "uid-7", qulonglong(5000000000ULL), qulonglong(7) }));
    ASSERT_EQ(information.count(), 1);
    EXPECT_EQ(information.value(0), (QList<QVariant> { "uid-7", "192.0.2.10" }));
    // The whole log is compared with its earlier copy: neither call may add any line.
    EXPECT_EQ(todaysLog(), before);
}

TEST(QtDaemonHandler, SignalsFromTheWorkerReachTheMainThreadQueued)
{
    InstalledCatalogue catalogue(QStringLiteral("ru_RU"));
    auto engine = std::make_shared<OpenVPNManager>();
    auto bridge = std::make_shared<QtDaemonHandler>();
    auto driverSide = std::make_shared<RecordingHandler>("driver", std::make_shared<ChainLog>());
    // The bridge is registered before the driver-side handler. Notifications the driver side
    // raises reach the bridge through the engine, not by direct calls.
    engine->registerHandler(bridge);
    engine->registerHandler(driverSide);

    QObject receiver;
    QStringList received;
    QObject::connect(
        bridge.get(), &QtDaemonHandler::vpnError, &receiver, [&](QString uid, VPNNotification code, QString text) {
            // The slot must run on the receiver's thread, which shows the signal was queued from
            // the engine's worker rather than called on it.
            EXPECT_EQ(QThread::currentThread(), receiver.thread());
            received << QStringLiteral("%1 %2 %3").arg(uid).arg(static_cast<int>(code)).arg(text);
        });
    QObject::connect(bridge.get(), &QtDaemonHandler::vpnDisconnected, &receiver,
        [&](QString uid) { received << QStringLiteral("%1 disconnected").arg(uid); });

    // The engine is asked to connect before the driver side raises anything. "uid-8" is the uid
    // both signals are expected to carry.
    engine->connectToVPN("uid-8", "Дом", "", "", "profile", OpenVPNHandlerIndex::First);
    driverSide->generateVPNError(VPNNotification::ConnectionFailed, "refused");
    driverSide->generateVPNNotification(VPNNotification::Disconnected, "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 20000));
    // 9 is ConnectionFailed's place in the table. The details "refused" are not in the signal's
    // text, which is only the Russian catalogue's text.
    EXPECT_EQ(received,
        (QStringList {
            QString::fromUtf8("uid-8 9 Невозможно подключиться к VPN"), QStringLiteral("uid-8 disconnected") }));
}

// What the client hears of a session that repeats itself: a message goes out once per interval, a
// server address that only repeats the last one is held back, but one that changes back is told
// again, so the client ends up with the address that came last; changes of state are never held back.
TEST(QtDaemonHandler, RepeatsOfAMessageOrAnAddressAreHeldBackFromTheClient)
{
    InstalledCatalogue catalogue(QStringLiteral("en_US"));
    auto clock = std::make_shared<ManualClock>();
    // The manual clock lets the repeat interval pass only when advance is called, so the loops
    // below all happen at one instant.
    auto bridge = std::make_shared<QtDaemonHandler>(1000, 100, ManualClock::of(clock));
    bridge->handleConnectToVPN("uid-7", "Office", "user", "secret", "profile");
    QStringList raised;
    QObject receiver;
    QObject::connect(bridge.get(), &QtDaemonHandler::vpnMessage, &receiver,
        [&](QString const&, VPNNotification, QString const& text) { raised << QStringLiteral("message ") + text; });
    QObject::connect(bridge.get(), &QtDaemonHandler::vpnInformation, &receiver,
        [&](QString const&, QString const& address) { raised << QStringLiteral("address ") + address; });
    QObject::connect(bridge.get(), &QtDaemonHandler::vpnConnected, &receiver,
        [&](QString const&) { raised << QStringLiteral("connected"); });

    // In the 100 rounds, the details change each time but the message is still held back after its
    // first telling; the client gets one message per code per interval, not per text. The address
    // and Waiting likewise go out only once.
    for (int repeat = 0; repeat < 100; ++repeat) {
        bridge->handleVPNNotification(VPNNotification::UnknownStatus, "server's words " + std::to_string(repeat));
        bridge->handleVPNServerIP("10.0.0.1");
        bridge->handleVPNNotification(VPNNotification::Waiting, "");
    }
    for (int repeat = 0; repeat < 2; ++repeat) {
        // Connected is a change of state, so both are raised.
        bridge->handleVPNNotification(VPNNotification::Connected, "");
    }
    for (char const* address : { "10.0.0.2", "10.0.0.1", "10.0.0.1" }) {
        bridge->handleVPNServerIP(address);
    }
    // Advancing by exactly the interval is enough: after it, the message and the unchanged address
    // are each told once more.
    clock->advance(std::chrono::milliseconds(LUMATREL_REPEATED_NOTIFICATION_INTERVAL_MS));
    bridge->handleVPNNotification(VPNNotification::UnknownStatus, "once more");
    bridge->handleVPNServerIP("10.0.0.1");
    EXPECT_EQ(raised.join(QLatin1Char('\n')).toStdString(),
        "message Unknown VPN status\naddress 10.0.0.1\nmessage Waiting\nconnected\nconnected\n"
        "address 10.0.0.2\naddress 10.0.0.1\nmessage Unknown VPN status\naddress 10.0.0.1");
}

// A flood of the session's own lines: the log keeps a burst of them, then the rate, and says how
// many it left out, while every one is still acted on (a connecting line still gives the server's
// address). Whatever the client is told after the flood has its line with its text: changes of
// state, errors, errors passed on as messages, and messages; a repeat held back from the client is
// one of the session's own lines.
TEST(QtDaemonHandler, AFloodOfTheSessionsLinesIsBoundButWhatTheClientIsToldIsAlwaysLogged)
{
    InstalledCatalogue catalogue(QStringLiteral("en_US"));
    auto clock = std::make_shared<ManualClock>();
    auto engine = std::make_shared<OpenVPNManager>(ManualClock::of(clock));
    // Burst 8 and rate 3 are the numbers the left-out line below quotes.
    auto bridge = std::make_shared<QtDaemonHandler>(8, 3, ManualClock::of(clock));
    auto driverSide = std::make_shared<RecordingHandler>("driver", std::make_shared<ChainLog>());
    engine->registerHandler(bridge);
    // This handler takes the server's address from the connecting line and passes it to the
    // bridge, so the address arrives even though that line is left out of the log.
    engine->registerHandler(std::make_shared<ServerIPAddressHandler>(
        [bridge](std::string const& address) { bridge->handleVPNServerIP(address); }));
    engine->registerHandler(driverSide);
    QObject receiver;
    int messages = 0;
    int logLines = 0;
    int errors = 0;
    int disconnected = 0;
    QStringList addresses;
    QObject::connect(bridge.get(), &QtDaemonHandler::vpnMessage, &receiver, [&] { ++messages; });
    QObject::connect(bridge.get(), &QtDaemonHandler::vpnLog, &receiver, [&] { ++logLines; });
    QObject::connect(bridge.get(), &QtDaemonHandler::vpnError, &receiver, [&] { ++errors; });
    QObject::connect(bridge.get(), &QtDaemonHandler::vpnDisconnected, &receiver, [&] { ++disconnected; });
    QObject::connect(bridge.get(), &QtDaemonHandler::vpnInformation, &receiver,
        [&](QString const&, QString const& address) { addresses << address; });
    // The tag holds the current time in milliseconds, so lines from earlier runs in today's log
    // are not counted.
    QString const tag = QStringLiteral("-%1").arg(QDateTime::currentMSecsSinceEpoch());
    auto floodLines = [&](QString const& log) {
        return log.count(QStringLiteral("flood line") + tag) + log.count(QStringLiteral("flood message") + tag);
    };
    // %1 is the number of lines left out; the rest of the text must match exactly.
    QString const leftOut = QStringLiteral("[VPN INFO] %1 of the session's lines were left out of the log, which "
                                           "keeps a burst of 8 and then at most 3 a second\n");

    engine->connectToVPN("uid-9", "Office", "", "", "profile", OpenVPNHandlerIndex::First);
    // 200 lines at one instant: 100 plain lines and 100 repeats of one message.
    for (int line = 0; line < 100; ++line) {
        driverSide->generateVPNNotification(VPNNotification::LogLine, "flood line" + tag.toStdString());
        driverSide->generateVPNNotification(VPNNotification::UnknownStatus, "flood message" + tag.toStdString());
    }
    driverSide->generateVPNNotification(
        VPNNotification::LogLine, "Connecting to [vpn.example]:1194 (192.0.2.7) via UDPv4");
    struct Told
    {
        VPNNotification code;
        bool isError;
        std::string details;
        QString line; // after the time
    };
    std::vector<Told> const told {
        { VPNNotification::InactivityTimeout, false, "inactive 60 s" + tag.toStdString(),
            "[VPN MESSAGE] Disconnected due to inactive timer inactive 60 s" + tag },
        { VPNNotification::Reconnecting, false, "in 1 s" + tag.toStdString(),
            "[VPN MESSAGE] Reconnecting to Office in 1 s" + tag },
        { VPNNotification::Waiting, false, "for the server" + tag.toStdString(),
            "[VPN MESSAGE] Waiting for the server" + tag },
        { VPNNotification::ConnectionFailed, true, "after the flood" + tag.toStdString(),
            "[VPN ERROR] Cannot connect to VPN after the flood" + tag },
        { VPNNotification::Disconnected, false, "", "[VPN STATUS] Disconnected from Office" },
    };
    for (Told const& row : told) {
        row.isError ? driverSide->generateVPNError(row.code, row.details)
                    : driverSide->generateVPNNotification(row.code, row.details);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return disconnected == 1; }, 20000));
    // The first flood message, plus InactivityTimeout, Reconnecting and Waiting, which are told as
    // messages.
    EXPECT_EQ(messages, 1 + 3);
    EXPECT_EQ(errors, 1);
    // vpnLog fires for each of the 100 flood lines and the connecting line, although the log file
    // keeps only some of them.
    EXPECT_EQ(logLines, 101);
    EXPECT_EQ(addresses, QStringList { QStringLiteral("192.0.2.7") });
    QString log = todaysLog();
    // The first flood message is told; of the 200 lines of the session's own, 8 go in.
    EXPECT_EQ(floodLines(log), 1 + 8);
    EXPECT_FALSE(log.contains(QStringLiteral("(192.0.2.7)")));
    int const reported = log.indexOf(leftOut.arg(192));
    EXPECT_GE(reported, 0) << qPrintable(log.right(3000));
    for (Told const& row : told) {
        // Each told line must come after the left-out count, so the count is written before
        // anything the client is told next.
        EXPECT_GT(log.indexOf(row.line + QLatin1Char('\n'), reported), reported) << qPrintable(row.line);
    }

    // Lines go in again at the rate; what is left out then is said a second later by itself.
    clock->advance(std::chrono::milliseconds(1000));
    for (int line = 0; line < 10; ++line) {
        driverSide->generateVPNNotification(VPNNotification::LogLine, "flood line" + tag.toStdString());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines == 111; }, 20000));
    EXPECT_EQ(floodLines(todaysLog()), 1 + 8 + 3);
    // The count of 7 is not written when the lines are left out, only once a further second has
    // passed.
    EXPECT_FALSE(todaysLog().contains(leftOut.arg(7)));
    clock->advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return todaysLog().contains(leftOut.arg(7)); }, 20000))
        << qPrintable(todaysLog().right(2000));

    // Lines left out just before the session is released are said when it goes, not lost with its
    // queued work.
    for (int line = 0; line < 12; ++line) {
        // The second advance earned 3 more lines, so of these 12, 3 go in and 9 are left out, with
        // no time passing before shutdown.
        driverSide->generateVPNNotification(VPNNotification::LogLine, "flood line" + tag.toStdString());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines == 123; }, 20000));
    EXPECT_FALSE(todaysLog().contains(leftOut.arg(9)));
    // After shutdown the handlers are released. The count of 9 must still reach the log once they
    // are gone.
    engine->shutdown();
    driverSide.reset();
    bridge.reset();
    engine.reset();
    log = todaysLog();
    EXPECT_EQ(floodLines(log), 1 + 8 + 3 + 3);
    EXPECT_TRUE(log.contains(leftOut.arg(9))) << qPrintable(log.right(2000));
}

} // namespace
