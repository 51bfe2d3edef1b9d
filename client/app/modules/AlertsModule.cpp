/*
 * Drives the prompts shown around VPN use and upgrades. ReviewRequest decides when to ask for a
 * review and this module re-emits its alert; the VPN rating prompt is decided here from how long
 * the last connection lasted and the stored rating of the configuration that the client last
 * reported. Ratings are kept in SettingsManager, one per configuration id, and a given rating is
 * also sent to the service. Both upgrade paths disconnect the VPN first and quit after a delay.
 */
#include "AlertsModule.h"

#include "ConfigurationsModule.h"
#include "LoggerManager.h"
#include "WebBrowser.h"
#include "api/ReviewRequest.h"
#include "api/VPNRatingRequest.h"
#include "models/RecordClock.h"
#include "store/RecordTime.h"
#include "store/SettingsManager.h"
#include "vpn/ClientImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

// Qt gives no reason when a detached start fails; the file usually tells.
QString whyNotStarted(QString const& program)
{
    // Checked from the plainest cause on: a missing path, then a folder or a file without execute
    // permission, otherwise the failure is put down to the system.
    QFileInfo const file(program);
    if (!file.exists()) {
        return QStringLiteral("no such file");
    }
    if (!file.isFile() || !file.isExecutable()) {
        return QStringLiteral("not an executable file");
    }
    return QStringLiteral("the system did not start it");
}

} // namespace

AlertsModule::AlertsModule(NetworkManager* networkManager, SettingsManager* settingsManager, ClientImpl* client,
    ConfigurationsModule* configurationsModule, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
    , client(client)
    , reviewRequest(nullptr)
    , connectedTime()
{
    connect(configurationsModule, &ConfigurationsModule::automaticUpdateAvailable, this,
        &AlertsModule::automaticUpdateAvailable);
    connect(
        configurationsModule, &ConfigurationsModule::manualUpdateAvailable, this, &AlertsModule::manualUpdateAvailable);
    connect(
        configurationsModule, &ConfigurationsModule::forceAutomaticUpgrade, this, &AlertsModule::forceAutomaticUpgrade);
    connect(configurationsModule, &ConfigurationsModule::forceManualUpgrade, this, &AlertsModule::forceManualUpgrade);

    // DirectConnection runs the lambda in whichever thread emits vpnInformation; it only records
    // the latest configuration id and server address, which the rating code reads later.
    connect(
        client, &ClientImpl::vpnInformation, client,
        [this](QString uid, QString serverIP) {
            configurationUid = uid;
            serverAddress = serverIP;
        },
        Qt::DirectConnection);

    reviewRequest = new ReviewRequest(settingsManager, this);
    connect(reviewRequest, &ReviewRequest::showAlert, this, [this] { emit showReviewAlert(); });
}

void AlertsModule::onVPNConnected()
{
    // connectedTime is stamped on each connect and is what checkForVPNRating measures the session
    // against at disconnect.
    checkForReview();
    connectedTime = RecordClock::now();
}

void AlertsModule::onVPNDisconnected()
{
    checkForVPNRating();
}

void AlertsModule::checkForReview()
{
    reviewRequest->checkState();
}

void AlertsModule::doReviewNow()
{
    reviewRequest->reviewUsed();
    WebBrowser::open(WebBrowser::sitePage(QStringLiteral("/review")));
}

void AlertsModule::doReviewLater()
{
    reviewRequest->laterUsed();
}

void AlertsModule::doReviewNever()
{
    reviewRequest->neverUsed();
}

void AlertsModule::checkForVPNRating()
{
    if (configurationUid.isEmpty()) {
        return;
    }
    const TimePoint now = RecordTime::now();
    // Only a session longer than minimumRatedConnection is rated; one of exactly that length is
    // not.
    if (now - connectedTime <= minimumRatedConnection) {
        return;
    }
    const std::string uid = configurationUid.toStdString();
    if (const auto ratings = settingsManager->fetchVPNRatingsListModel()) {
        const auto existing = ratings->ratings.find(uid);
        // A configuration whose stored check date is within ratingPromptInterval is not asked
        // again, whether or not the user answered last time.
        if (existing != ratings->ratings.end() && now <= existing->second.checkDate + ratingPromptInterval) {
            return;
        }
    }
    // A record with a check date but no rating date or verdict marks the prompt as shown, which
    // starts the wait before the next prompt even if the user never answers.
    storeRating(uid, serverAddress.toStdString(), now, std::nullopt, std::nullopt, std::string());
    emit showVPNRatingAlert();
}

void AlertsModule::doVPNRatingResult(bool isGood, QString message)
{
    // Without a configuration and server from vpnInformation there is nothing to rate, so neither
    // the request nor the record is made.
    if (configurationUid.isEmpty() || serverAddress.isEmpty()) {
        return;
    }
    auto* request = new VPNRatingRequest(
        networkManager, settingsManager, configurationUid, serverAddress, isGood ? 1 : 0, message, this);
    request->execute();

    const TimePoint now = RecordTime::now();
    // This record has both dates and the verdict, and replaces the prompt record that
    // checkForVPNRating stored for the same id.
    storeRating(configurationUid.toStdString(), serverAddress.toStdString(), now, now, isGood, message.toStdString());
    emit showVPNRatingSentAlert();
}

void AlertsModule::storeRating(const std::string& configurationID, const std::string& serverIP, TimePoint checkDate,
    std::optional<TimePoint> ratingDate, std::optional<bool> isGood, const std::string& message)
{
    // An empty message is stored as no message at all.
    const auto rating = VPNRatingModel::create(configurationID, serverIP, checkDate, ratingDate, isGood,
        message.empty() ? std::nullopt : std::optional<std::string>(message));
    // If create rejects the values, the stored list is left untouched.
    if (!rating) {
        return;
    }
    VPNRatingsListModel::Ratings ratings;
    if (const auto stored = settingsManager->fetchVPNRatingsListModel()) {
        ratings = stored->ratings;
        // The old record is erased first so the new one takes its place, leaving one record per
        // configuration id.
        ratings.erase(configurationID);
    }
    ratings.emplace(configurationID, *rating);
    settingsManager->storeVPNRatingsListModel(VPNRatingsListModel::create(ratings));
}

void AlertsModule::disconnectBeforeUpgrade()
{
    const ClientImpl::Status status = client->getStatus();
    // Any status other than Unavailable or Idle gets a disconnect before the upgrade and the quit.
    if (status != ClientImpl::Unavailable && status != ClientImpl::Idle) {
        client->disconnectFromVPN();
    }
}

QString AlertsModule::updaterPath()
{
    // Resolves to a sibling of the program's folder: for /opt/app/bin it gives
    // /opt/app/bin/../uninstall, which doAutomaticUpgrade cleans to /opt/app/uninstall.
    return QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("..") + QDir::separator()
        + QStringLiteral("uninstall");
}

void AlertsModule::doAutomaticUpgrade()
{
    disconnectBeforeUpgrade();
    QString const updater = QDir::cleanPath(updaterPath());
    // The program quits either way; without this line nobody would learn why no upgrade followed.
    if (!QProcess::startDetached(updater, { QStringLiteral("--updater") }) && LoggerManager::instance()) {
        LoggerManager::instance()->logApplicationError(
            QStringLiteral("Cannot start the updater %1: %2").arg(updater, whyNotStarted(updater)));
    }
    quitSoon();
}

void AlertsModule::doManualUpgrade(QString url)
{
    disconnectBeforeUpgrade();
    WebBrowser::open(url);
    quitSoon();
}

void AlertsModule::doQuitApplication()
{
    // Quits at once, without the disconnect that the upgrade paths make first.
    QCoreApplication::quit();
}

void AlertsModule::quitSoon()
{
    // Deferred by quitDelayMs rather than quitting at once, so the event loop keeps running for
    // that long after the disconnect and the start above.
    QTimer::singleShot(quitDelayMs, [] { QCoreApplication::quit(); });
}
