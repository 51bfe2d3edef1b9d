// Records every notification that a client endpoint receives as one line of text, in arrival order,
// so tests can wait for and compare them and the demo client can print them.
#pragma once

#include <QObject>
#include <QStringList>

class ClientEndpoint;

class NotificationTrace : public QObject
{
    Q_OBJECT

public:
    explicit NotificationTrace(ClientEndpoint* endpoint, QObject* parent = nullptr);

    QStringList const& lines() const { return m_lines; }
    // The lines that start with the word, in order.
    QStringList linesOf(QString const& word) const;
    // Runs the event loop until a line starting with the word has arrived (counting from the
    // first line when `from` is 0) or the time is up; returns the line, or an empty text.
    QString waitFor(QString const& word, int timeoutMs, int from = 0);

signals:
    void recorded(QString line);

private:
    void record(QString const& line);

    QStringList m_lines;
};
