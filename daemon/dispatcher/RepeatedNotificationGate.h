// Holds back a notification that repeats one sent a moment ago. Every notification costs the client
// a key derivation to read, and a server may repeat a message without end: the same message (word
// and text) goes out at most once per interval, however often the session raises it, and so does a
// value that only repeats the last one sent. One gate serves one session.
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
    // For a value that stands for the session's present, not for an event (the server address, at
    // most one per connection attempt of openvpn): false only when it repeats the last one that went
    // out under the word less than the interval ago. So A, B, A all go out, and the client ends up
    // with the last; how fast a value may change is for its source to bound.
    bool admitChange(QString const& word, QString const& text);

private:
    struct Sent
    {
        QString text;
        std::chrono::steady_clock::time_point at;
    };

    std::chrono::milliseconds m_interval;
    Clock m_clock;
    // The last value that went out under each word of admitChange.
    QHash<QString, Sent> m_lastChange;
    // When each notification of the last interval went out; older ones are forgotten, so the table
    // holds only what one interval brought.
    QHash<QString, std::chrono::steady_clock::time_point> m_sentAt;
};
