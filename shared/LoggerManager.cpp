#include "LoggerManager.h"

#include "LumatrelBuildSettings.h"
#include "OwnerOnlyFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlobalStatic>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString LoggerManager::fileName;

namespace {

Q_GLOBAL_STATIC(LoggerManager, loggerInstance)

QStringList folderOverride;
std::function<QDateTime()> clockOverride;

const QString separatorLine = QString(30, QLatin1Char('='));
constexpr qint64 oldLogAgeDays = 6;
constexpr qint64 dayBound = LUMATREL_LOG_MAX_BYTES_PER_DAY;

} // namespace

LoggerManager* LoggerManager::instance()
{
    return loggerInstance();
}

void LoggerManager::setFolderOverride(const QStringList& folders)
{
    folderOverride = folders;
}

void LoggerManager::setFolderOverride(const QString& folder)
{
    setFolderOverride(QStringList { folder });
}

void LoggerManager::setClockOverride(std::function<QDateTime()> clock)
{
    clockOverride = std::move(clock);
}

LoggerManager::LoggerManager()
{
    logMessage(QStringLiteral("SYS"), separatorLine);
}

LoggerManager::~LoggerManager()
{
    logMessage(QStringLiteral("SYS"), separatorLine + QStringLiteral("\n\n"));
}

void LoggerManager::logMessage(const QString& category, const QString& message)
{
    logMessageToFile(category, message);
}

void LoggerManager::logDebug(const QString& category, const QString& message)
{
    logMessage(category, message);
}

void LoggerManager::logOpenVPNNotification(const QString& message)
{
    logMessage(QStringLiteral("VPN"), message);
}

void LoggerManager::logOpenVPNError(const QString& message)
{
    logMessage(QStringLiteral("ERR"), message);
}

void LoggerManager::logApplicationError(const QString& message)
{
    logMessage(QStringLiteral("ERR"), message);
}

void LoggerManager::logApplicationState(const QString& message)
{
    logMessage(QStringLiteral("APP"), message);
}

void LoggerManager::logDaemonState(const QString& message)
{
    logMessage(QStringLiteral("SVC"), message);
}

QStringList LoggerManager::logFolders()
{
    if (!folderOverride.isEmpty()) {
        return folderOverride;
    }
    return { QStringLiteral("/var/log/") + QStringLiteral(LUMATREL_PRODUCT_NAME),
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) };
}

void LoggerManager::removeAllLogs()
{
    // Deliberately leaves the cached path alone: the next line recreates today's file in place.
    for (const QString& folder : logFolders()) {
        QStringList doomed;
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo& entry : entries) {
            if (isOwnLogFile(entry.fileName())) {
                doomed << entry.absoluteFilePath();
            }
        }
        for (const QString& path : doomed) {
            QFile::remove(path);
        }
    }
}

QString LoggerManager::logFileName()
{
    QMutexLocker locker(&m_mutex);
    const QString today = currentUtc().date().toString(QStringLiteral("yyyy-MM-dd"));
    if (today == m_cachedDate) {
        return m_cachedPath;
    }
    // Cached before the folders are tried: when none works, the day's lines go to standard
    // output only, instead of retrying every folder for every line.
    m_cachedDate = today;
    const QString name = QStringLiteral("%1.%2.log").arg(fileName, today);
    const QStringList folders = logFolders();
    for (int position = 0; position < folders.size(); ++position) {
        const QString& folder = folders.at(position);
        QDir dir(folder);
        if (!dir.exists()) {
            ::mkdir(QFile::encodeName(folder).constData(), 0700);
        } else if (position != programFolderPosition && isOwnFolder(folder)) {
            OwnerOnlyFolder::tighten(folder);
        }
        m_cachedPath = dir.filePath(name);
        QFile file;
        if (openForAppend(file, m_cachedPath)) {
            file.close();
            deleteOldLogs(dir.absolutePath());
            break;
        }
    }
    return m_cachedPath;
}

void LoggerManager::logMessageToFile(const QString& category, const QString& message)
{
    QFile file;
    // A day's file stops growing at its bound, so no flood of lines can fill the disk; the line that
    // reaches it is followed by one that says so.
    if (openForAppend(file, logFileName()) && file.size() < dayBound) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << formatLine(category, message);
        stream.flush();
        if (file.size() >= dayBound) {
            stream << formatLine(QStringLiteral("SYS"),
                QStringLiteral("This day's log has reached its bound of %1 bytes; later lines of the day go to "
                               "standard output only")
                    .arg(dayBound));
            stream.flush();
        }
        file.close();
    }
    const QByteArray echo = formatLine(category, message).toUtf8();
    std::fwrite(echo.constData(), 1, static_cast<size_t>(echo.size()), stdout);
    std::fflush(stdout);
}

bool LoggerManager::openForAppend(QFile& file, const QString& path)
{
    // Created 0600 from the start, and a file left by an older run is brought to 0600 as well. One
    // that cannot be (another user's, in a folder anyone may write to) is not this program's to write.
    // Opened without waiting and written only when it is a regular file: a named pipe in its place
    // would otherwise hold the line until someone read it.
    const int descriptor = ::open(
        QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (descriptor < 0) {
        return false;
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || ::fchmod(descriptor, 0600) != 0) {
        ::close(descriptor);
        return false;
    }
    if (!file.open(descriptor, QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

void LoggerManager::deleteOldLogs(const QString& folder)
{
    const QDate today = currentUtc().date();
    QStringList doomed;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (isOwnLogFile(entry.fileName()) && entry.lastModified().date().daysTo(today) > oldLogAgeDays) {
            doomed << entry.absoluteFilePath();
        }
    }
    for (const QString& path : doomed) {
        QFile::remove(path);
    }
}

QDateTime LoggerManager::currentUtc()
{
    return clockOverride ? clockOverride().toUTC() : QDateTime::currentDateTimeUtc();
}

QString LoggerManager::formatLine(const QString& category, const QString& message)
{
    // A line break inside a message could forge a line of its own; line feeds at the very end
    // only make empty lines (the destructor's closing ones) and stay.
    int end = message.size();
    while (end > 0 && message.at(end - 1) == QLatin1Char('\n')) {
        --end;
    }
    const QString text = escapeControlCharacters(message.left(end)) + message.mid(end);
    // One multi-argument arg() call, so a message holding "%1" or "%2" stays literal.
    return QStringLiteral("%2 [%1] %3\n").arg(category, currentUtc().toString(QStringLiteral("HH:mm:ss")), text);
}

QString LoggerManager::escapeControlCharacters(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (code == '\n') {
            escaped += QStringLiteral("\\n");
        } else if (code == '\r') {
            escaped += QStringLiteral("\\r");
        } else if (code == '\t') {
            escaped += c;
        } else if (code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029) {
            escaped += QStringLiteral("\\x{%1}").arg(code, 0, 16);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString LoggerManager::outsideValue(const QString& text, int limit)
{
    if (text.size() <= limit) {
        return escapeControlCharacters(text);
    }
    return escapeControlCharacters(text.left(limit))
        + QStringLiteral("... (cut, %1 characters in all)").arg(text.size());
}

bool LoggerManager::isOwnFolder(const QString& folder)
{
    return QFileInfo(QDir::cleanPath(folder)).fileName() == QStringLiteral(LUMATREL_PRODUCT_NAME);
}

bool LoggerManager::isOwnLogFile(const QString& name)
{
    const QFileInfo info(name);
    return info.baseName() == fileName && info.suffix() == QStringLiteral("log");
}
