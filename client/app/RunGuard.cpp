#include "RunGuard.h"

#include "UserRuntimeFolder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A flock that never waits; false with errno set when it is not granted.
bool lockWithoutWaiting(int descriptor, int operation)
{
    int result = 0;
    do {
        result = ::flock(descriptor, operation | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

QString describeFailure(QString const& path, int error)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

RunGuard::RunGuard(QString const& key)
    : m_lockFilePath(UserRuntimeFolder::filePath(key + QStringLiteral(".lock")))
{
}

RunGuard::~RunGuard()
{
    release();
}

bool RunGuard::tryToRun()
{
    if (m_descriptor >= 0) {
        return true;
    }
    m_error.clear();
    if (m_lockFilePath.isEmpty()) {
        m_error = QStringLiteral("no runtime folder");
        return true;
    }
    // Close-on-exec: a program the primary starts (the tray probe, the updater) must not keep the
    // lock after the primary has ended.
    int const descriptor = ::open(
        QFile::encodeName(m_lockFilePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (descriptor < 0) {
        m_error = describeFailure(m_lockFilePath, errno);
        return true;
    }
    if (!lockWithoutWaiting(descriptor, LOCK_EX)) {
        int const reason = errno;
        ::close(descriptor);
        if (reason == EWOULDBLOCK) {
            return false;
        }
        m_error = describeFailure(m_lockFilePath, reason);
        return true;
    }
    m_descriptor = descriptor;
    return true;
}

bool RunGuard::isAnotherRunning()
{
    if (m_descriptor >= 0 || m_lockFilePath.isEmpty()) {
        return false;
    }
    int const descriptor
        = ::open(QFile::encodeName(m_lockFilePath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (descriptor < 0) {
        return false;
    }
    bool const held = !lockWithoutWaiting(descriptor, LOCK_SH) && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

void RunGuard::release()
{
    // The file stays: were it removed, a start that had opened it and one that makes a new one
    // could each hold a lock.
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

QString RunGuard::errorString() const
{
    return m_error;
}
