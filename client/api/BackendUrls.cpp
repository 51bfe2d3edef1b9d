/*
 * Joins a path to one of two base strings set from build constants; test builds may replace the
 * bases at run time.
 */
#include "BackendUrls.h"

#include "LumatrelBuildSettings.h"

namespace {

QString apiBase = QStringLiteral(LUMATREL_API_BASE_URL);
QString serviceBase = QStringLiteral(LUMATREL_SERVICE_BASE_URL);

} // namespace

QUrl BackendUrls::api(QString const& path)
{
    // No separator is added, so a path such as "/account" must carry its own slash.
    return QUrl(apiBase + path);
}

QUrl BackendUrls::service(QString const& path)
{
    return QUrl(serviceBase + path);
}

#ifdef LUMATREL_TEST_HOOKS
void BackendUrls::setBasesForTesting(QString const& apiBase, QString const& serviceBase)
{
    ::apiBase = apiBase.isEmpty() ? QStringLiteral(LUMATREL_API_BASE_URL) : apiBase;
    ::serviceBase = serviceBase.isEmpty() ? QStringLiteral(LUMATREL_SERVICE_BASE_URL) : serviceBase;
}
#endif
