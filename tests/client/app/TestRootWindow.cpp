/*
 * Tests RootWindow's fixed-size properties, its frame flags and title, the show-window command
 * sent through ApplicationController, tray probe scheduling, and the process-wide start-minimised
 * flag. ProbeRecorder registers a shell script as the tray probe program, so each probe start
 * appends its arguments to a log that starts() reads back. Its destructor clears that setting
 * again. Every test builds a ProbeRecorder before the RootWindow, because the tray test shows a
 * newly built window starting one probe without any call.
 */
#include "ProcessSupport.h"
#include "app/ApplicationController.h"
#include "app/RootWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ProcessSupport;

namespace {

// A stand-in for the tray probe child: it only notes each start and its arguments.
class ProbeRecorder
{
public:
    ProbeRecorder()
    {
        // Both paths sit in the QTemporaryDir, so the script and its log are deleted with the
        // recorder.
        script = folder.filePath(QStringLiteral("probe"));
        log = folder.filePath(QStringLiteral("probes.log"));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        // %1 becomes the log path in single quotes, so each run appends its arguments as one
        // space-joined line.
        file.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(log).toUtf8());
        file.close();
        // Without the owner execute bit, the script could not be started as a program.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // This must happen before any RootWindow exists, because the window starts its first probe
        // on its own.
        BaseRootWindow::setTrayProbeProgram(script);
    }

    // An empty program resets the static setting, so later tests do not run a script from a
    // deleted folder.
    ~ProbeRecorder() { BaseRootWindow::setTrayProbeProgram(QString()); }

    QStringList starts() const
    {
        QFile file(log);
        // A missing log means no probe has started yet, which gives an empty list.
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        // SkipEmptyParts drops the piece after the final newline. A start with no arguments writes
        // an empty line, so it is not counted.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    QString script;
    QString log;
};

TEST(RootWindowTest, FixedSizeSetsTheBoundsOnceAndAnnouncesChanges)
{
    ProbeRecorder probe;
    RootWindow window;
    QSignalSpy widthChanged(&window, &BaseRootWindow::fixedWidthChanged);
    QSignalSpy heightChanged(&window, &BaseRootWindow::fixedHeightChanged);

    window.setFixedWidth(360);
    window.setFixedHeight(640);
    EXPECT_EQ(window.getFixedWidth(), 360);
    EXPECT_EQ(window.width(), 360);
    EXPECT_EQ(window.minimumWidth(), 360);
    EXPECT_EQ(window.maximumWidth(), 360);
    EXPECT_EQ(window.height(), 640);
    EXPECT_EQ(window.minimumHeight(), 640);
    EXPECT_EQ(window.maximumHeight(), 640);
    ASSERT_EQ(widthChanged.count(), 1);
    EXPECT_EQ(widthChanged.at(0).at(0).toInt(), 360);
    ASSERT_EQ(heightChanged.count(), 1);
    EXPECT_EQ(heightChanged.at(0).at(0).toInt(), 640);

    // The same value again changes nothing, not even bounds that were moved meanwhile.
    window.setMinimumWidth(100);
    window.setFixedWidth(360);
    window.setFixedHeight(640);
    EXPECT_EQ(widthChanged.count(), 1);
    EXPECT_EQ(heightChanged.count(), 1);
    EXPECT_EQ(window.minimumWidth(), 100);

    // This goes through the Qt property system, so the property's setter runs, emits a second
    // change and moves the maximum to 400.
    window.setProperty("fixedWidth", 400);
    EXPECT_EQ(widthChanged.count(), 2);
    EXPECT_EQ(window.maximumWidth(), 400);
}

TEST(RootWindowTest, IsFramelessAndTitledWithTheProduct)
{
    ProbeRecorder probe;
    RootWindow window;
    EXPECT_EQ(window.title(), QStringLiteral("Lumatrel"));
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.flags().testFlag(Qt::Window));
}

TEST(RootWindowTest, ShowWindowCommandBringsAHiddenOrMinimisedWindowBack)
{
    ProbeRecorder probe;
    RootWindow window;
    ASSERT_FALSE(window.isVisible());
    EXPECT_TRUE(ApplicationController::fireShowWindow(QString()));
    EXPECT_TRUE(waitFor([&] { return window.isVisible(); }));

    window.showMinimized();
    ASSERT_TRUE(waitFor([&] { return window.windowState() == Qt::WindowMinimized; }));
    EXPECT_TRUE(ApplicationController::fireShowWindow(QString()));
    EXPECT_TRUE(waitFor([&] { return window.isVisible() && window.windowState() == Qt::WindowNoState; }));
}

// A report of no tray schedules one more probe, never sooner than the probe period; once a tray is
// reported the icon is shown and probing stops.
TEST(RootWindowTest, TrayProbeRunsSoonAgainAfterEachReportOfNoTrayAndStopsOnceATrayIsReported)
{
    ProbeRecorder probe;
    RootWindow window;
    QSignalSpy showTrayIcon(&window, &BaseRootWindow::showTrayIcon);

    ASSERT_TRUE(waitFor([&] { return probe.starts().size() == 1; }));
    EXPECT_EQ(probe.starts(), QStringList({ QStringLiteral("--test-tray-icon") }));

    QElapsedTimer sinceReport;
    sinceReport.start();
    EXPECT_TRUE(ApplicationController::fireSystemTrayIconUnavailable(QString()));
    EXPECT_EQ(probe.starts().size(), 1);
    // The timeout is the probe period plus ten seconds of slack, so only a probe that never comes
    // fails here.
    EXPECT_TRUE(waitFor([&] { return probe.starts().size() == 2; }, BaseRootWindow::nextTrayProbeDelayMs + 10000));
    // The second start must come no sooner than the delay after the report.
    EXPECT_GE(sinceReport.elapsed(), BaseRootWindow::nextTrayProbeDelayMs);

    EXPECT_TRUE(ApplicationController::fireSystemTrayIconAvailable(QString()));
    EXPECT_EQ(showTrayIcon.count(), 1);
    // Nothing is due any more: a further probe could only come from a timer left running.
    QTest::qWait(BaseRootWindow::nextTrayProbeDelayMs + 1000);
    EXPECT_EQ(probe.starts().size(), 2);
    EXPECT_EQ(showTrayIcon.count(), 1);
}

TEST(RootWindowTest, StartMinimisedIsSetOnceForTheWholeRun)
{
    ProbeRecorder probe;
    {
        RootWindow window;
        EXPECT_FALSE(window.getStartMinimized());
    }
    // Setting it twice keeps it true. The window built before this call reported false, and only
    // the window built after it reports true.
    BaseRootWindow::setStartMinimized();
    BaseRootWindow::setStartMinimized();
    RootWindow window;
    EXPECT_TRUE(window.getStartMinimized());
    EXPECT_TRUE(window.property("startMinimized").toBool());
}

} // namespace
