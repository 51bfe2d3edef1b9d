#pragma once

// Helpers of the backend client's tests: waiting on the event loop for a condition, the lines this
// test program logged, a settings store in a temporary folder.

#include "LoggerManager.h"
#include "store/SettingsManager.h"

#include <LumatrelBuildSettings.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace ApiTestSupport {

// Texts for people past their bound: an unbroken word, and what the requests make of a text that is
// longer than a bound (its first bound - 1 characters and an ellipsis).
int const shortTextBound = LUMATREL_SHORT_TEXT_MAX_LENGTH;
int const longTextBound = LUMATREL_LONG_TEXT_MAX_LENGTH;

inline QString word(int length)
{
    return QString(length, QLatin1Char('w'));
}

inline QString cutTo(QString const& text, int bound)
{
    return text.left(bound - 1) + QChar(0x2026);
}

// Runs the event loop until the condition holds; false when it still fails after the time-out.
inline bool waitFor(std::function<bool()> const& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

// Every line this test program has logged so far under a category, without the time stamp.
inline QStringList logLines(QString const& category)
{
    QStringList lines;
    QDir const folder(LoggerManager::logFolders().value(0));
    QString const tag = QStringLiteral(" [%1] ").arg(category);
    for (QString const& name : folder.entryList({ LoggerManager::fileName + QStringLiteral(".*.log") }, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (QString const& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                int const at = line.indexOf(tag);
                if (at >= 0) {
                    lines << line.mid(at + tag.size());
                }
            }
        }
    }
    return lines;
}

// The lines logged about one named request, in order.
inline QStringList requestLog(QString const& category, QString const& name)
{
    QStringList lines;
    for (QString const& line : logLines(category)) {
        if (line.contains(QStringLiteral("'%1'").arg(name))) {
            lines << line;
        }
    }
    return lines;
}

// A settings store of its own, never the user's.
struct TemporaryStore
{
    TemporaryStore()
        : store(std::make_unique<SettingsManager>(folder.filePath(QStringLiteral("Lumatrel.conf"))))
    {
    }
    QTemporaryDir folder;
    std::unique_ptr<SettingsManager> store;
};

} // namespace ApiTestSupport
