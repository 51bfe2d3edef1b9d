// Soak of the desktop program's VPN pipeline: signs in to the account service the build names (the
// stand-in on loopback in the demo build) through the program's own requests, then runs connect and
// disconnect cycles through ClientImpl (account check, connect permission, provider status and the
// service layer) against the running lumatreld. Every batch prints the cycles done, the failures,
// this program's and the service's resident memory and open descriptors, and the openvpn programs
// alive in the service's network namespace (orphans: those whose parent is not the service).
// Prints figures; it is no test. scripts/soak runs it inside tests/support/demo-stack.sh.
// The figures go to standard error: the program's logger echoes every log line to standard output.
// Usage: lumatrel-bench-pipeline SERVICE_PID EMAIL PASSWORD [cycles] [batch]

#include "Crypto.h"
#include "api/LoginRequest.h"
#include "api/NetworkManager.h"
#include "api/ProvisionRequest.h"
#include "api/UpdateRequest.h"
#include "models/AccountEmailInteractiveModel.h"
#include "models/AccountModel.h"
#include "models/AccountOnlineModel.h"
#include "store/EventsListModel.h"
#include "store/SettingsManager.h"
#include "vpn/ClientImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int connectTimeoutMs = 60000;
constexpr int disconnectTimeoutMs = 30000;
constexpr int requestTimeoutMs = 40000;

// Runs the event loop until the condition holds or the time is up; true when it holds.
bool waitFor(std::function<bool()> const& condition, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || elapsed.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    poll.start(5);
    if (!condition()) {
        loop.exec();
    }
    return condition();
}

QByteArray statusField(qint64 pid, QByteArray const& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (QByteArray const& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed();
        }
    }
    return {};
}

long residentKib(qint64 pid)
{
    return statusField(pid, "VmRSS").split(' ').value(0).toLong();
}

long openDescriptors(qint64 pid)
{
    return static_cast<long>(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                 .size());
}

struct OpenVPNCount
{
    int alive = 0;
    int orphans = 0;
};

// The openvpn programs in the service's network namespace; an orphan is one the service is not the
// parent of (a child it lost track of, or one that outlived its session).
OpenVPNCount openvpnPrograms(qint64 servicePid)
{
    OpenVPNCount count;
    QString const serviceNamespace = QFileInfo(QStringLiteral("/proc/%1/ns/net").arg(servicePid)).symLinkTarget();
    for (QString const& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        qint64 const pid = entry.toLongLong(&numeric);
        if (!numeric) {
            continue;
        }
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "openvpn") {
            continue;
        }
        if (QFileInfo(QStringLiteral("/proc/%1/ns/net").arg(pid)).symLinkTarget() != serviceNamespace) {
            continue;
        }
        ++count.alive;
        if (statusField(pid, "PPid").toLongLong() != servicePid) {
            ++count.orphans;
        }
    }
    return count;
}

struct Sample
{
    long programKib = 0;
    long programFds = 0;
    long serviceKib = 0;
    long serviceFds = 0;
    OpenVPNCount openvpn;
};

Sample sample(qint64 servicePid)
{
    qint64 const self = QCoreApplication::applicationPid();
    return { residentKib(self), openDescriptors(self), residentKib(servicePid), openDescriptors(servicePid),
        openvpnPrograms(servicePid) };
}

void printRow(char const* label, int cycles, int failures, Sample const& figures)
{
    std::fprintf(stderr, "%-6s %7d %8d %11ld %11ld %11ld %11ld %7d %7d\n", label, cycles, failures, figures.programKib,
        figures.programFds, figures.serviceKib, figures.serviceFds, figures.openvpn.alive, figures.openvpn.orphans);
    std::fflush(stderr);
}

// Runs one request of the sign-in to its end; false (with the reason on stderr) when it failed.
template<typename Request, typename Success, typename Failure>
bool runRequest(Request* request, Success success, Failure failure, char const* what)
{
    bool done = false;
    bool succeeded = false;
    QObject::connect(request, success, request, [&] { done = succeeded = true; });
    QObject::connect(request, failure, request, [&](QString const& error) {
        done = true;
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(error));
    });
    request->execute();
    if (!waitFor([&] { return done; }, requestTimeoutMs)) {
        std::fprintf(stderr, "%s got no answer\n", what);
    }
    request->deleteLater();
    return succeeded;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SERVICE_PID EMAIL PASSWORD [cycles] [batch]\n", argv[0]);
        return 2;
    }
    Crypto::initialize();
    qint64 const servicePid = QString::fromLocal8Bit(argv[1]).toLongLong();
    QString const email = QString::fromLocal8Bit(argv[2]);
    QString const password = QString::fromLocal8Bit(argv[3]);
    int const cycles = argc > 4 ? std::max(1, std::atoi(argv[4])) : 300;
    int const batch = argc > 5 ? std::max(1, std::atoi(argv[5])) : 25;

    QTemporaryDir folder;
    NetworkManager network;
    SettingsManager settings(folder.filePath(QStringLiteral("Lumatrel.conf")));
    EventsListModel events;

    // The sign-in the program makes: registration, then the account, then its configurations.
    AccountModel const account(
        AccountOnlineModel(AccountEmailInteractiveModel(email.toStdString(), password.toStdString()), std::nullopt,
            std::nullopt, std::nullopt));
    if (!runRequest(new ProvisionRequest(&network, &settings), &ProvisionRequest::completed, &ProvisionRequest::failed,
            "registration")
        || !runRequest(new LoginRequest(&network, &settings, account, nullptr), &LoginRequest::accountValid,
            &LoginRequest::accountInvalid, "sign-in")
        || !runRequest(new UpdateRequest(&network, &settings), &UpdateRequest::completed, &UpdateRequest::failed,
            "configuration update")) {
        return 1;
    }
    auto const configurations = settings.fetchConfigurationListModel();
    if (!configurations || configurations->empty()) {
        std::fprintf(stderr, "the account service offered no configuration\n");
        return 1;
    }

    ClientImpl client(QString(), &network, &settings, &events);
    QString lastError;
    QObject::connect(&client, &ClientImpl::errorOccurred, &client, [&](QString error, bool) { lastError = error; });
    QElapsedTimer connectClock;
    qint64 connectedAfterNs = -1;
    QObject::connect(&client, &ClientImpl::statusChanged, &client, [&](ClientImpl::Status status, QString) {
        if (status == ClientImpl::Connected && connectedAfterNs < 0) {
            connectedAfterNs = connectClock.nsecsElapsed();
        }
    });
    if (!waitFor([&] { return client.getStatus() == ClientImpl::Idle; }, requestTimeoutMs)) {
        std::fprintf(stderr, "no link to the service (status %d)\n", static_cast<int>(client.getStatus()));
        return 1;
    }

    std::fprintf(stderr, "%-6s %7s %8s %11s %11s %11s %11s %7s %7s\n", "", "cycles", "failures", "program_kib",
        "program_fds", "service_kib", "service_fds", "openvpn", "orphans");
    Sample const first = sample(servicePid);
    printRow("start", 0, 0, first);
    Sample highest = first;

    int failures = 0;
    std::vector<double> connectMs;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        lastError.clear();
        connectedAfterNs = -1;
        connectClock.start();
        client.connectToVPN();
        bool const connected
            = waitFor(
                  [&] { return client.getStatus() == ClientImpl::Connected || !lastError.isEmpty(); }, connectTimeoutMs)
            && client.getStatus() == ClientImpl::Connected;
        if (connected) {
            connectMs.push_back(static_cast<double>(connectedAfterNs) / 1e6);
        }
        client.disconnectFromVPN();
        bool const idle = waitFor([&] { return client.getStatus() == ClientImpl::Idle; }, disconnectTimeoutMs);
        if (!connected || !idle) {
            ++failures;
            std::fprintf(stderr, "cycle %d failed: %s (status %d)\n", cycle,
                qPrintable(lastError.isEmpty() ? QStringLiteral("no answer in time") : lastError),
                static_cast<int>(client.getStatus()));
            if (!idle && !waitFor([&] { return client.getStatus() == ClientImpl::Idle; }, disconnectTimeoutMs)) {
                std::fprintf(stderr, "the pipeline stays busy; stopping\n");
                break;
            }
        }
        if (cycle % batch == 0 || cycle == cycles) {
            Sample const now = sample(servicePid);
            highest.programKib = std::max(highest.programKib, now.programKib);
            highest.serviceKib = std::max(highest.serviceKib, now.serviceKib);
            highest.openvpn.alive = std::max(highest.openvpn.alive, now.openvpn.alive);
            highest.openvpn.orphans = std::max(highest.openvpn.orphans, now.openvpn.orphans);
            printRow("cycle", cycle, failures, now);
        }
    }

    // What stays once the last session has had time to end.
    waitFor([&] { return openvpnPrograms(servicePid).alive == 0; }, disconnectTimeoutMs);
    Sample const last = sample(servicePid);
    printRow("end", static_cast<int>(connectMs.size()) + failures, failures, last);
    std::fprintf(stderr, "\ncycles done: %d, failures: %d\n", static_cast<int>(connectMs.size()) + failures, failures);
    std::fprintf(stderr, "connect through the pipeline: median %.0f ms\n", median(connectMs));
    std::fprintf(stderr,
        "lumatrel pipeline resident memory: start %.1f MiB, end %.1f MiB, growth %+.1f MiB (highest %.1f MiB)\n",
        first.programKib / 1024.0, last.programKib / 1024.0, (last.programKib - first.programKib) / 1024.0,
        highest.programKib / 1024.0);
    std::fprintf(stderr,
        "lumatreld resident memory: start %.1f MiB, end %.1f MiB, growth %+.1f MiB (highest %.1f MiB)\n",
        first.serviceKib / 1024.0, last.serviceKib / 1024.0, (last.serviceKib - first.serviceKib) / 1024.0,
        highest.serviceKib / 1024.0);
    std::fprintf(stderr, "open descriptors: pipeline %ld -> %ld, lumatreld %ld -> %ld\n", first.programFds,
        last.programFds, first.serviceFds, last.serviceFds);
    std::fprintf(stderr,
        "openvpn programs at the end: %d alive, %d orphans (highest between batches: %d alive, %d orphans)\n",
        last.openvpn.alive, last.openvpn.orphans, highest.openvpn.alive, highest.openvpn.orphans);
    return failures == 0 ? 0 : 1;
}
