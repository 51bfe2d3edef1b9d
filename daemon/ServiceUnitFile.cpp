#include "ServiceUnitFile.h"

#include <LumatrelBuildSettings.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <sys/stat.h>

namespace {

bool writableByOthers(struct stat const& status)
{
    return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

} // namespace

QString ServiceUnitFile::text(QString const& executable)
{
    // The socket lives in /tmp, so the service must see the real /tmp (PrivateTmp=no). The runtime
    // folder holds the private management sockets of the openvpn children; the control group kill
    // mode makes sure a stop takes every child with the service. The logs name the user's
    // connections and servers, so only root reads them.
    return QStringLiteral("[Unit]\n"
                          "Description=%1 VPN service\n"
                          "After=network-online.target\n"
                          "Wants=network-online.target\n"
                          "\n"
                          "[Service]\n"
                          "Type=simple\n"
                          "ExecStart=%2\n"
                          "Restart=on-failure\n"
                          "KillMode=control-group\n"
                          "RuntimeDirectory=%3\n"
                          "RuntimeDirectoryMode=0700\n"
                          "LogsDirectory=%1\n"
                          "LogsDirectoryMode=0700\n"
                          "UMask=0077\n"
                          "PrivateTmp=no\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=multi-user.target\n")
        .arg(QStringLiteral(LUMATREL_PRODUCT_NAME), executable, QStringLiteral(LUMATREL_SERVICE_NAME));
}

bool ServiceUnitFile::isTrustedExecutable(QString const& path, QString* reason)
{
    // Only plain path characters: the path goes into the unit unquoted, where blanks, quotes,
    // backslashes and '%' would change its meaning.
    static QRegularExpression const plainPath(QStringLiteral("^/[A-Za-z0-9/._+-]+$"));
    if (!plainPath.match(path).hasMatch()) {
        *reason = QStringLiteral("the program path %1 needs quoting in a unit").arg(path);
        return false;
    }
    struct stat status = {};
    QByteArray const file = QFile::encodeName(path);
    if (::stat(file.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *reason = QStringLiteral("%1 is not a program file").arg(path);
        return false;
    }
    if (status.st_uid != 0 || writableByOthers(status)) {
        *reason = QStringLiteral("%1 can be changed by a user other than root").arg(path);
        return false;
    }
    for (QDir folder = QFileInfo(path).dir();;) {
        QByteArray const name = QFile::encodeName(folder.absolutePath());
        if (::stat(name.constData(), &status) != 0) {
            *reason = QStringLiteral("cannot inspect %1").arg(folder.absolutePath());
            return false;
        }
        if (status.st_uid != 0 || (writableByOthers(status) && (status.st_mode & S_ISVTX) == 0)) {
            *reason = QStringLiteral("%1 can be changed by a user other than root").arg(folder.absolutePath());
            return false;
        }
        if (folder.isRoot()) {
            return true;
        }
        folder.setPath(QFileInfo(folder.absolutePath()).path());
    }
}

bool ServiceUnitFile::write(QString const& path, QString const& text, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    file.write(text.toUtf8());
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
