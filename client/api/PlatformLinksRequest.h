#pragma once

#include "BaseRequest.h"
#include "store/PlatformLinkModel.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Fetches the platform bar ("/platformsbar") and keeps its icons as files in the application-data
// folder: an unchanged link (same name, same icon address) keeps its file while the window would show
// it, every other icon is downloaded, all at once. Only the bar's first links (the build's icon count)
// keep an icon. The list is stored once, when the last download has ended, and only then are the
// files that the new list no longer uses deleted, with every icon file of the folder that it does not
// name (but those that other requests' downloads under way will). The interface learns of it through
// the store's change signal.
class PlatformLinksRequest : public BaseRequest
{
    Q_OBJECT

public:
    PlatformLinksRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);
    ~PlatformLinksRequest() override;

protected slots:
    void onRequestSucceed(QVariantMap const& map) override;
    void onIconDownloaded(QString path);
    void onIconFailed(QString error);

private:
    void taskStarted();
    void taskFinished();
    // The file the download will write, or empty when the address may not be fetched.
    std::string downloadIcon(std::string const& iconUrl);
    // Its downloads' files no longer need guarding against another request's store.
    void releaseIconFiles();

    std::vector<PlatformLinkModel> newLinks;
    // One task for the merge itself and one per download started.
    std::uint64_t openTasks = 0;
    // Link name to the file its download writes (empty when no download could start).
    std::unordered_map<std::string, std::string> newIconFiles;
    std::unordered_set<std::string> obsoleteIconFiles;
};
