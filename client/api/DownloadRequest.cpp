#include "DownloadRequest.h"

#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"
#include "NetworkManager.h"
#include "NetworkOperation.h"

#include <QSaveFile>
#include <QTimer>
#include <utility>

namespace {

QString const logCategory = QStringLiteral("NETWORK");

void log(QString const& message)
{
    if (auto* logger = LoggerManager::instance()) {
        logger->logDebug(logCategory, message);
    }
}

// Addresses come from replies: a file:, data:, qrc: or relative one must never read a local file.
bool isRemoteAddress(QUrl const& url)
{
    QString const scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

DownloadRequest::DownloadRequest(NetworkManager* manager, QUrl const& url, QString const& path, QObject* parent)
    : QObject(parent)
    , manager(manager)
    , timer(new QTimer(this))
    , url(url)
    , path(path)
    , maximumSize(LUMATREL_REPLY_MAX_BYTES)
{
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &DownloadRequest::execute);
    timer->start(0);
}

DownloadRequest::~DownloadRequest()
{
    timer->disconnect(this);
    releaseOperation();
}

void DownloadRequest::setMaximumSize(qint64 bytes)
{
    maximumSize = bytes;
}

void DownloadRequest::setContentCheck(std::function<QString(QByteArray&)> check)
{
    contentCheck = std::move(check);
}

void DownloadRequest::execute()
{
    log(QStringLiteral("Request '%1' started").arg(url.toString()));
    if (!isRemoteAddress(url)) {
        fail(QStringLiteral("Not an absolute http or https address: %1").arg(url.toString()));
        return;
    }
    operation = manager->get(url, {}, {});
    operation->setMaximumBodySize(maximumSize);
    connect(operation, &NetworkOperation::operationSucceed, this, &DownloadRequest::requestSucceed);
    connect(operation, &NetworkOperation::operationFailed, this, &DownloadRequest::requestFailed);
}

void DownloadRequest::requestSucceed(int httpStatus, QByteArray data)
{
    releaseOperation();
    // A redirect or another non-2xx status that the network layer lets through is not the file.
    if (httpStatus < 200 || httpStatus > 299) {
        fail(QStringLiteral("Unexpected HTTP status %1").arg(httpStatus));
        return;
    }
    if (contentCheck) {
        QString const refusal = contentCheck(data);
        if (!refusal.isEmpty()) {
            fail(refusal);
            return;
        }
    }
    log(QStringLiteral("Request '%1' succeed").arg(url.toString()));
    // Written beside the target and renamed over it only when complete: a failed write leaves no
    // partial file, and an existing file is replaced as a whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        QString const error = file.errorString();
        file.cancelWriting();
        fail(error);
        return;
    }
    emit completed(path);
}

void DownloadRequest::requestFailed(int httpStatus, QString error, bool)
{
    releaseOperation();
    // One .arg() for all: the address and the reason phrase may hold a "%2" of their own.
    log(QStringLiteral("Request '%1' failed: %2 (HTTP status: %3)")
            .arg(url.toString(), error, QString::number(httpStatus)));
    emit failed(error);
}

void DownloadRequest::fail(QString const& error)
{
    log(QStringLiteral("Request '%1' failed: %2").arg(url.toString(), error));
    emit failed(error);
}

void DownloadRequest::releaseOperation()
{
    if (operation) {
        operation->disconnect(this);
        operation->deleteLater();
        operation = nullptr;
    }
}
