#include "RunGuard.h"

#include <QCryptographicHash>
#include <unistd.h>

namespace {

constexpr int segmentSize = 8;

} // namespace

RunGuard::RunGuard(const QString& key)
    : key(key)
    , memLockKey(generateKeyHash(userKey(key), QStringLiteral("_memLockKey")))
    , sharedmemKey(generateKeyHash(userKey(key), QStringLiteral("_sharedmemKey")))
    , sharedMem(sharedmemKey)
    , memLock(memLockKey, 1)
{
    // A segment left by an instance that crashed has no process attached any more: attaching and
    // detaching once removes it, so that it does not block this start.
    memLock.acquire();
    {
        QSharedMemory leftover(sharedmemKey);
        leftover.attach();
    }
    memLock.release();
}

RunGuard::~RunGuard()
{
    release();
}

bool RunGuard::isAnotherRunning()
{
    if (sharedMem.isAttached()) {
        return false;
    }
    memLock.acquire();
    const bool attached = sharedMem.attach();
    if (attached) {
        sharedMem.detach();
    }
    memLock.release();
    return attached;
}

bool RunGuard::tryToRun()
{
    if (isAnotherRunning()) {
        return false;
    }
    memLock.acquire();
    const bool created = sharedMem.create(segmentSize);
    memLock.release();
    if (!created) {
        release();
        return false;
    }
    return true;
}

void RunGuard::release()
{
    memLock.acquire();
    if (sharedMem.isAttached()) {
        sharedMem.detach();
    }
    memLock.release();
}

QString RunGuard::generateKeyHash(const QString& key, const QString& salt)
{
    QByteArray data = key.toUtf8();
    data.append(salt.toUtf8());
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

QString RunGuard::userKey(const QString& key)
{
    return key + QStringLiteral(".uid") + QString::number(getuid());
}
