#pragma once

#include <QObject>

class SettingsManager;

// Decides when to ask the user for a review of the application. Nothing goes over the network: it
// moves the stored review state along. The first prompt is due 10 days after the first check, the
// answer "later" postpones the pending prompt by 7 days, "never" moves from the first prompt to a
// second one 60 days later and ends the prompting at the second; a review ends it at once.
// "Now" is the records' clock, which tests fix.
class ReviewRequest : public QObject
{
    Q_OBJECT

public:
    ReviewRequest(SettingsManager* settingsManager, QObject* parent = nullptr);

    // Called whenever a VPN connection comes up; prompts while a pending prompt is overdue.
    Q_INVOKABLE void checkState();
    Q_INVOKABLE void reviewUsed();
    Q_INVOKABLE void laterUsed();
    Q_INVOKABLE void neverUsed();

signals:
    void showAlert();

private:
    SettingsManager* settingsManager;
};
