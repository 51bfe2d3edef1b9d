/*
 * Checks NetworkReplyTimeout::set against a local scripted service on a bare
 * QNetworkAccessManager. A reply the server holds for five seconds is cut once its 300 ms pass,
 * ending with OperationCanceledError and no HTTP status. A reply that finished quickly is left
 * alone when its 1500 ms guard later runs out. Both replies are deleted by hand at the end.
 */
#include "ApiTestSupport.h"
#include "StandinAccountService.h"
#include "api/NetworkReplyTimeout.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <chrono>
#include <gtest/gtest.h>

using ApiTestSupport::waitFor;
using namespace std::chrono_literals;

TEST(NetworkReplyTimeout, ClosesAReplyStillRunningAfterItsTime)
{
    StandinAccountService standin;
    ASSERT_TRUE(standin.isRunning());
    ASSERT_TRUE(standin.script("api", "/silent", { StandinAccountService::hold(5) }));
    ASSERT_TRUE(standin.script(
        "api", "/quick", { QJsonObject { { "delay", 0.1 }, { "status", 200 }, { "body", QString(64, 'x') } } }));
    QNetworkAccessManager manager;

    QElapsedTimer clock;
    clock.start();
    QNetworkReply* silent = manager.post(QNetworkRequest(QUrl(standin.apiBase + "/silent")), QByteArray());
    NetworkReplyTimeout::set(silent, 300ms);
    QSignalSpy errors(silent, &QNetworkReply::errorOccurred);
    ASSERT_TRUE(waitFor([&] { return silent->isFinished(); }));
    // The lower bound allows 10 ms of timer slack under the 300 ms guard, and the upper bound
    // stays far below the five-second hold, so the cut came from the guard.
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].value<QNetworkReply::NetworkError>(), QNetworkReply::OperationCanceledError);
    EXPECT_EQ(silent->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);

    // A reply that ended in time is left alone when the guard's time comes.
    QNetworkReply* quick = manager.post(QNetworkRequest(QUrl(standin.apiBase + "/quick")), QByteArray());
    NetworkReplyTimeout::set(quick, 1500ms);
    ASSERT_TRUE(waitFor([&] { return quick->isFinished(); }));
    EXPECT_EQ(quick->error(), QNetworkReply::NoError);
    // The spy is attached only after the reply finished, so it counts only an error raised late by
    // the guard; the 1700 ms wait runs past the 1500 ms mark.
    QSignalSpy lateErrors(quick, &QNetworkReply::errorOccurred);
    QTest::qWait(1700);
    EXPECT_EQ(lateErrors.count(), 0);
    EXPECT_EQ(quick->readAll().size(), 64);
    delete silent;
    delete quick;
}
