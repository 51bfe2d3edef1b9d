#pragma once

// Everything a layer announces, as one line per signal in the order of emission, so a test can
// compare whole sequences ("text before status") in one assertion.
#include "QtTestPrinters.h"
#include "vpn/BaseVPNLayer.h"

#include <QMetaEnum>
#include <QStringList>

inline QString statusName(int status)
{
    return QString::fromLatin1(QMetaEnum::fromType<BaseVPNLayer::Status>().valueToKey(status));
}

class LayerTrace
{
public:
    explicit LayerTrace(BaseVPNLayer* layer)
    {
        QObject::connect(layer, &BaseVPNLayer::statusChanged, &context,
            [this](BaseVPNLayer::Status status) { lines << QStringLiteral("status ") + statusName(status); });
        QObject::connect(layer, &BaseVPNLayer::applicationState, &context,
            [this](QString text) { lines << QStringLiteral("state ") + text; });
        QObject::connect(layer, &BaseVPNLayer::applicationError, &context,
            [this](QString text) { lines << QStringLiteral("error ") + text; });
        QObject::connect(layer, &BaseVPNLayer::vpnMessage, &context,
            [this](QString text) { lines << QStringLiteral("message ") + text; });
        QObject::connect(layer, &BaseVPNLayer::vpnError, &context, [this](QString text, bool isAuth) {
            lines << QStringLiteral("vpnError %1%2").arg(text, isAuth ? QStringLiteral(" (auth)") : QString());
        });
        QObject::connect(layer, &BaseVPNLayer::vpnStatistics, &context, [this](qulonglong received, qulonglong sent) {
            lines << QStringLiteral("statistics %1 %2").arg(received).arg(sent);
        });
        QObject::connect(layer, &BaseVPNLayer::abortConnection, &context, [this] { lines << QStringLiteral("abort"); });
    }

    // The lines since the last call, which are then forgotten.
    QStringList take()
    {
        QStringList taken = lines;
        lines.clear();
        return taken;
    }

    QStringList lines;

private:
    QObject context;
};
