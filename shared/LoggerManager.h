#pragma once

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// The one logger of each program: every line goes to a daily file (one per UTC day) and to
// standard output. Lines read "HH:mm:ss [CATEGORY] message"; there are no levels.
//
// Only the choice of the day's file (and the deletion of old files that comes with it) is
// serialised; the file is opened, appended to and closed per line outside the lock, so lines
// from several threads may interleave line by line but never within a line.
class LoggerManager : public QObject
{
    Q_OBJECT

public:
    // Base name of the log files; each program sets it in its start-up code.
    static QString fileName;

    // The process's logger, created on first use; null after static destruction at exit.
    static LoggerManager* instance();

    // Replaces the three folders that are tried in order (an empty list restores them). Tests
    // point this at a temporary folder so that nothing reaches the machine's log folders.
    static void setFolderOverride(const QStringList& folders);
    static void setFolderOverride(const QString& folder);
    // Replaces the clock (an empty function restores the system clock), so tests can cross midnight.
    static void setClockOverride(std::function<QDateTime()> clock);

    // Prefer instance(); direct construction exists for the process-wide static and for tests.
    LoggerManager();
    ~LoggerManager() override;

    void logMessage(const QString& category, const QString& message);
    void logDebug(const QString& category, const QString& message);
    void logOpenVPNNotification(const QString& message);
    void logOpenVPNError(const QString& message);
    void logApplicationError(const QString& message);
    void logApplicationState(const QString& message);
    void logDaemonState(const QString& message);

    // Deletes every log file of this program in the three folders (at logout). Static: it needs
    // no logger state, and the desktop application's logout calls it without an instance.
    static void removeAllLogs();

    // The folders tried in order when choosing the day's file: the product's log folder, the
    // program's directory and the user's application-data folder (or the test's override, whose
    // second folder stands for the program's directory).
    static QStringList logFolders();

    // A value that came from outside the program (a peer, a profile), made fit for one log line:
    // control characters escaped and cut after `limit` characters, marked as cut.
    static QString outsideValue(const QString& text, int limit = outsideValueLimit);
    static constexpr int outsideValueLimit = 256;

    // Logs hold server names, addresses and connect times, so only their owner may read them: a
    // log folder is created 0700 and a log file 0600 (one of an earlier run is brought to 0600; one
    // that cannot be, another user's, is not written to and the next folder is tried). A folder
    // named after the product (the log folder, the data folder) is the product's own: found wider
    // (made by an older version, another program or a copied home), it is brought back to 0700,
    // which also hides earlier days' files. The program's directory holds other files and keeps its
    // mode, whatever its name, and so does any other folder.
    static constexpr int programFolderPosition = 1;

private:
    QString logFileName();
    void logMessageToFile(const QString& category, const QString& message);
    void deleteOldLogs(const QString& folder);
    static bool openForAppend(QFile& file, const QString& path);

    static QDateTime currentUtc();
    static QString formatLine(const QString& category, const QString& message);
    static QString escapeControlCharacters(const QString& text);
    static bool isOwnFolder(const QString& folder);
    static bool isOwnLogFile(const QString& name);

    QMutex m_mutex;
    QString m_cachedPath;
    QString m_cachedDate;
};
