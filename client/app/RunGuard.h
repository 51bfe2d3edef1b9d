#pragma once

#include <QObject>
#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

// Decides whether this process is the primary instance of the desktop program for its user: the
// primary holds a small shared memory segment, and a system semaphore serialises the test, the
// creation and the removal of that segment between processes. The keys carry the user id, so each
// user of the machine has an instance of their own and one user's start never blocks another's.
class RunGuard : public QObject
{
    Q_OBJECT

public:
    explicit RunGuard(const QString& key);
    ~RunGuard() override;

    // True when this process now holds the guard.
    bool tryToRun();
    // True when another process holds the guard.
    bool isAnotherRunning();
    // Gives the guard up; nothing happens when it is not held.
    void release();

    // Lower-case hexadecimal SHA-1 of the UTF-8 bytes of key followed by salt.
    static QString generateKeyHash(const QString& key, const QString& salt);
    // The key that the guard derives its keys from: the given key and the user id.
    static QString userKey(const QString& key);

    QString getMemLockKey() const { return memLockKey; }
    QString getSharedmemKey() const { return sharedmemKey; }

private:
    const QString key;
    const QString memLockKey;
    const QString sharedmemKey;

    QSharedMemory sharedMem;
    QSystemSemaphore memLock;
};
