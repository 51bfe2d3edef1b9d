// Turns SIGTERM and SIGINT into a Qt signal on the thread that owns this object.
#pragma once

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up; the signals then keep their defaults.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private slots:
    void readPendingSignals();

private:
    QSocketNotifier* m_notifier = nullptr;
};
