#include "BaseVPNLayer.h"

BaseVPNLayer::BaseVPNLayer(QObject* parent)
    : QObject(parent)
{
    // Status travels in signal arguments, also through queued connections and signal spies.
    qRegisterMetaType<BaseVPNLayer::Status>("BaseVPNLayer::Status");
}
