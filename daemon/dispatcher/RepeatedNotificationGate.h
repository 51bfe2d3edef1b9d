// Holds back a notification that repeats one sent a moment ago. Every notification costs the client
// a key derivation to read, and a server may repeat a message without end: the same notification
// (word and text) goes out at most once per interval, however often the session raises it.
#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>

class RepeatedNotificationGate
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit RepeatedNotificationGate(
        std::chrono::milliseconds interval, Clock clock = [] { return std::chrono::steady_clock::now(); });

    // True when the notification may go out now, which counts as sent; false when the same one went
    // out less than the interval ago.
    bool admit(QString const& word, QString const& text);
    // Forgets what went out: a new session's notifications are its own.
    void reset();

private:
    std::chrono::milliseconds m_interval;
    Clock m_clock;
    // When each notification of the last interval went out; older ones are forgotten, so the table
    // holds only what one interval brought.
    QHash<QString, std::chrono::steady_clock::time_point> m_sentAt;
};
