/*
 * Implements both checks against one clock. admit keeps a table of every key sent within the
 * interval, and admitChange keeps only the last value under each word.
 */
#include "RepeatedNotificationGate.h"

RepeatedNotificationGate::RepeatedNotificationGate(std::chrono::milliseconds interval, Clock clock)
    : m_interval(interval)
    , m_clock(std::move(clock))
{
}

bool RepeatedNotificationGate::admit(QString const& word, QString const& text)
{
    auto const now = m_clock();
    for (auto entry = m_sentAt.begin(); entry != m_sentAt.end();) {
        entry = now - entry.value() >= m_interval ? m_sentAt.erase(entry) : std::next(entry);
    }
    // The newline joins the word and the text into one key, so the same text under two words is
    // tracked separately.
    QString const key = word + QLatin1Char('\n') + text;
    if (m_sentAt.contains(key)) {
        return false;
    }
    m_sentAt.insert(key, now);
    return true;
}

bool RepeatedNotificationGate::admitChange(QString const& word, QString const& text)
{
    auto const now = m_clock();
    auto const last = m_lastChange.constFind(word);
    if (last != m_lastChange.constEnd() && last->text == text && now - last->at < m_interval) {
        return false;
    }
    m_lastChange.insert(word, Sent { text, now });
    return true;
}
