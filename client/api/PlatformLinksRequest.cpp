#include "PlatformLinksRequest.h"

#include "BackendUrls.h"
#include "DownloadRequest.h"
#include "IconFolder.h"
#include "IconImage.h"
#include "LumatrelBuildSettings.h"
#include "PlatformLinksResponse.h"
#include "store/RecordTime.h"
#include "store/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QUuid>

namespace {

// Icon files that requests still downloading will name when they store their list: another request's
// store must not take them for files left behind. The GUI thread only, like every request.
std::unordered_set<std::string>& iconFilesOfRequestsUnderWay()
{
    static std::unordered_set<std::string> files;
    return files;
}

// Icons come from the web only: a file:, data: or qrc: address, or a relative one, would read
// something of this machine into the icon folder.
bool mayFetch(QUrl const& url)
{
    auto const scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Everything after the first dot of the address's last path segment. The segment holds no slash, so
// the file stays inside the icon folder whatever the address says.
QString iconSuffix(QUrl const& url)
{
    auto const segment = url.path(QUrl::FullyDecoded).section(QLatin1Char('/'), -1);
    auto const dot = segment.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : segment.mid(dot + 1);
}

} // namespace

PlatformLinksRequest::PlatformLinksRequest(
    NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseRequest(networkManager, settingsManager, BackendUrls::service(QStringLiteral("/platformsbar")),
        QStringLiteral("Platforms"), parent)
{
}

PlatformLinksRequest::~PlatformLinksRequest()
{
    releaseIconFiles();
}

void PlatformLinksRequest::onRequestSucceed(QVariantMap const& map)
{
    std::vector<PlatformLinkModel> oldLinks;
    if (auto const stored = settingsManager->fetchPlatformLinksListModel()) {
        oldLinks = stored->platformLinks;
    }
    auto const parsedLinks = PlatformLinksResponse::parse(map).value_or(std::vector<PlatformLinkModel>());

    taskStarted();

    std::unordered_map<std::string, PlatformLinkModel const*> oldByName;
    for (auto const& link : oldLinks) {
        oldByName.emplace(link.name, &link);
    }
    // Only the first links may keep an icon: with the bound of each, the icons of one reply stay
    // within a known total however many links it lists.
    std::size_t const linksWithIcons = LUMATREL_ICON_MAX_COUNT;
    std::unordered_set<std::string> reusedIconFiles;
    for (std::size_t position = 0; position < parsedLinks.size(); ++position) {
        auto const& link = parsedLinks[position];
        auto const iconUrl = link.iconUrl.value_or(std::string());
        auto const old = oldByName.find(link.name);
        // A stored file that the window would not show (cut short while written, or kept by an older
        // version whose checks were looser) counts as missing.
        bool const unchanged = old != oldByName.end() && old->second->iconUrl.value_or(std::string()) == iconUrl
            && old->second->iconUrl.has_value() == link.iconUrl.has_value()
            && (!old->second->iconFile || IconImage::mayShow(QString::fromStdString(*old->second->iconFile)));
        // A link past the bound keeps its address and no file.
        std::string iconFile;
        if (position < linksWithIcons && unchanged) {
            iconFile = old->second->iconFile.value_or(std::string());
            reusedIconFiles.insert(iconFile);
        } else if (position < linksWithIcons) {
            iconFile = downloadIcon(iconUrl);
            newIconFiles.emplace(link.name, iconFile);
        }
        if (auto newLink = PlatformLinkModel::create(link.name, iconUrl, iconFile, link.clickUrl)) {
            newLinks.push_back(std::move(*newLink));
        }
    }

    // Every stored file that no new link reuses: its link is gone, its address changed, or it fell
    // past the bound.
    for (auto const& old : oldLinks) {
        if (old.iconFile && reusedIconFiles.count(*old.iconFile) == 0) {
            obsoleteIconFiles.insert(*old.iconFile);
        }
    }

    taskFinished();
}

void PlatformLinksRequest::onIconDownloaded(QString)
{
    taskFinished();
}

void PlatformLinksRequest::onIconFailed(QString)
{
    taskFinished();
}

void PlatformLinksRequest::taskStarted()
{
    ++openTasks;
}

void PlatformLinksRequest::taskFinished()
{
    // Downloads start on a later turn of the event loop, so the merge's own task always ends first.
    if (openTasks == 0 || --openTasks > 0) {
        return;
    }

    std::vector<PlatformLinkModel> links;
    for (auto const& link : newLinks) {
        auto const downloaded = newIconFiles.find(link.name);
        if (downloaded == newIconFiles.end()) {
            links.push_back(link);
            continue;
        }
        // The file counts only when the download wrote it.
        if (auto rebuilt = PlatformLinkModel::create(link.name, link.iconUrl, downloaded->second, link.clickUrl)) {
            links.push_back(std::move(*rebuilt));
        }
    }
    settingsManager->storePlatformLinksListModel(PlatformLinksListModel::create(RecordTime::now(), links));
    releaseIconFiles();

    // Only files this application put into its own folder are ever deleted.
    for (auto const& file : obsoleteIconFiles) {
        auto const path = QString::fromStdString(file);
        if (QFileInfo(path).isFile() && IconFolder::holds(path)) {
            QFile::remove(path);
        }
    }
    // So are the files of downloads whose run ended before it stored its list.
    QSet<QString> named;
    for (auto const& link : links) {
        auto const path = QString::fromStdString(link.iconFile.value_or(std::string()));
        if (!path.isEmpty() && IconFolder::holds(path)) {
            named.insert(QFileInfo(path).fileName());
        }
    }
    for (auto const& file : iconFilesOfRequestsUnderWay()) {
        named.insert(QFileInfo(QString::fromStdString(file)).fileName());
    }
    IconFolder::removeIconFilesOtherThan(named);
    requestSucceed();
}

std::string PlatformLinksRequest::downloadIcon(std::string const& iconUrl)
{
    QUrl const url(QString::fromStdString(iconUrl));
    if (!mayFetch(url)) {
        return std::string();
    }
    auto const folder = IconFolder::path();
    QDir().mkpath(folder);

    taskStarted();
    auto const path = QStringLiteral("%1/%2.%3")
                          .arg(QFileInfo(folder).absoluteFilePath(), QUuid::createUuid().toString(QUuid::WithBraces),
                              iconSuffix(url));
    auto* download = new DownloadRequest(networkManager, url, path, this);
    download->setMaximumSize(LUMATREL_ICON_MAX_BYTES);
    download->setContentCheck(&IconImage::take);
    connect(download, &DownloadRequest::completed, this, &PlatformLinksRequest::onIconDownloaded);
    connect(download, &DownloadRequest::failed, this, &PlatformLinksRequest::onIconFailed);
    iconFilesOfRequestsUnderWay().insert(path.toStdString());
    return path.toStdString();
}

void PlatformLinksRequest::releaseIconFiles()
{
    for (auto const& downloaded : newIconFiles) {
        iconFilesOfRequestsUnderWay().erase(downloaded.second);
    }
}
