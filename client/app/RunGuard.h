#pragma once

#include <QObject>
#include <QString>

// Decides whether this process is the primary instance of the desktop program for its user: the
// primary holds an exclusive flock on a lock file in the user's runtime folder (UserRuntimeFolder).
// Only the user can enter that folder, so no other user can take, hold or fake the lock; the kernel
// releases it when the holder ends, however it ends; and taking it never waits.
class RunGuard : public QObject
{
    Q_OBJECT

public:
    // `key` names the lock file ("<key>.lock").
    explicit RunGuard(QString const& key);
    ~RunGuard() override;

    // True when this process now holds the guard, false at once when another holds it. When no
    // lock file can be made at all (errorString says why), it is true as well: a program that
    // cannot start is worse than a rare second instance.
    bool tryToRun();
    // True when another holder has the guard. It probes with a shared lock for a moment, so a
    // start at that very moment counts as second: the program itself decides with tryToRun alone.
    bool isAnotherRunning();
    // Gives the guard up; nothing happens when it is not held.
    void release();

    // Why the last tryToRun could not use the lock; empty when it could.
    QString errorString() const;

private:
    QString const m_lockFilePath;
    int m_descriptor = -1;
    QString m_error;
};
