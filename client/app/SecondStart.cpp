#include "SecondStart.h"

#include "ApplicationController.h"
#include "RunGuard.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>

SecondStart::Outcome SecondStart::handOver(RunGuard& guard, QString const& name)
{
    QVariantMap const showWindow { { ApplicationController::commandTypeKey,
        ApplicationController::commandShowWindow } };
    QElapsedTimer elapsed;
    elapsed.start();
    auto remainingMs = [&] { return static_cast<int>(std::max<qint64>(handOverTimeoutMs - elapsed.elapsed(), 0)); };
    bool closedUnanswered = false;
    for (;;) {
        if (!closedUnanswered) {
            // A holder that listens already takes the request once its event loop runs, which may
            // be a while after it started listening: the request waits for that as long as the time
            // allows, rather than being sent again.
            switch (ApplicationController::deliverCommand(name, showWindow, std::max(remainingMs(), 1))) {
            case ApplicationController::Delivery::Taken:
                // A holder killed right after its answer leaves the guard free, and nobody would
                // show a window.
                return guard.tryToRun() ? Outcome::BecamePrimary : Outcome::HandedOver;
            case ApplicationController::Delivery::ClosedUnanswered:
                // Sent again, the request would raise the window of an older version once more.
                closedUnanswered = true;
                break;
            case ApplicationController::Delivery::NotDelivered:
                break;
            }
        }
        if (guard.tryToRun()) {
            return Outcome::BecamePrimary;
        }
        if (remainingMs() == 0) {
            return closedUnanswered ? Outcome::HandedOver : Outcome::Failed;
        }
        QEventLoop pause;
        QTimer::singleShot(std::min(retryPauseMs, remainingMs()), &pause, &QEventLoop::quit);
        pause.exec();
    }
}
