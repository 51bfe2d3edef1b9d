#pragma once

// A bottom layer for the tests of the upper layers: it records every call, answers with the status and
// names a test sets, and emits whatever signal a test asks for.
#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"
#include "vpn/BaseVPNLayer.h"

#include <QStringList>
#include <functional>
#include <vector>

class RecordingVPNLayer : public BaseVPNLayer
{
public:
    using BaseVPNLayer::BaseVPNLayer;

    void connectToVPN(AccountModel const& account, ConfigurationModel const& configuration) override
    {
        calls.append(QStringLiteral("connect %1").arg(QString::fromStdString(configuration.uid)));
        accounts.push_back(account);
        if (onConnect) {
            onConnect();
        }
    }
    void disconnectFromVPN() override
    {
        calls.append(QStringLiteral("disconnect"));
        if (onDisconnect) {
            onDisconnect();
        }
    }
    void removeVPN() override { calls.append(QStringLiteral("remove")); }
    QString getUid() const override { return uid; }
    QString getName() const override { return name; }
    Status getStatus() const override { return status; }

    // Changes the status the way a real bottom layer does: only a real change is announced.
    void setStatus(Status value)
    {
        if (value != status) {
            status = value;
            emit statusChanged(value);
        }
    }

    QStringList calls;
    std::vector<AccountModel> accounts;
    QString uid;
    QString name;
    Status status = Unknown;
    std::function<void()> onConnect;
    std::function<void()> onDisconnect;
};
