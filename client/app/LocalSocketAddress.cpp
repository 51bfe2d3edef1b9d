#include "LocalSocketAddress.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

static_assert(sizeof(sockaddr_un::sun_path) == LocalSocketAddress::capacityBytes + 1,
    "the capacity is the address's length without its closing zero");

namespace {

// QLocalServer with UserAccessOption binds in a new folder beside the socket ("<folder>/XXXXXX/s")
// and renames the socket over the path: both names must fit.
bool fits(QString const& path)
{
    QString const bindingName = QFileInfo(path).path() + QStringLiteral("/XXXXXX/s");
    return QFile::encodeName(path).size() <= LocalSocketAddress::capacityBytes
        && QFile::encodeName(bindingName).size() <= LocalSocketAddress::capacityBytes;
}

bool isSameFile(struct stat const& first, struct stat const& second)
{
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

LocalSocketAddress::LocalSocketAddress(QString const& path)
{
    if (fits(path)) {
        m_name = path;
        return;
    }
    QString const tooLong = QStringLiteral("the path is %1 bytes long, more than the %2 a local socket's address holds")
                                .arg(QFile::encodeName(path).size())
                                .arg(capacityBytes);
    QFileInfo const file(path);
    // O_PATH asks for no right beyond entering the folder, as the path through it would.
    m_folderDescriptor = ::open(QFile::encodeName(file.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folderDescriptor < 0) {
        m_error = QStringLiteral("%1, and its folder cannot be opened: %2")
                      .arg(tooLong, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Without /proc (a chroot, a container without it) the name through the folder leads nowhere,
    // or elsewhere.
    QString const folderName = QStringLiteral("/proc/self/fd/%1").arg(m_folderDescriptor);
    struct stat opened = {};
    struct stat named = {};
    if (::fstat(m_folderDescriptor, &opened) != 0 || ::stat(QFile::encodeName(folderName).constData(), &named) != 0
        || !isSameFile(opened, named)) {
        m_error = QStringLiteral("%1, and /proc/self/fd, which would reach it through its folder, is not available")
                      .arg(tooLong);
        return;
    }
    QString const indirect = folderName + QLatin1Char('/') + file.fileName();
    if (!fits(indirect)) {
        m_error = QStringLiteral("%1, even through its folder").arg(tooLong);
        return;
    }
    m_name = indirect;
}

LocalSocketAddress::~LocalSocketAddress()
{
    if (m_folderDescriptor >= 0) {
        ::close(m_folderDescriptor);
    }
}

QString LocalSocketAddress::name() const
{
    return m_name;
}

QString LocalSocketAddress::errorString() const
{
    return m_error;
}
