/*
 * Implements the pass-through layer. Each call goes straight to the parent layer, and each of the
 * parent's signals is re-emitted from this one. A connect first copies its configuration, so
 * getUid and getName answer from that copy; until the first connect, those two ask the parent.
 * Derived layers reach the parent through getBaseVPNLayer and call the base connectToVPN to record
 * the configuration and pass the call on.
 */
#include "BaseVPNFilterLayer.h"

#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"

BaseVPNFilterLayer::BaseVPNFilterLayer(BaseVPNLayer* parentLayer, QObject* parent)
    : BaseVPNLayer(parent)
    , m_parentLayer(parentLayer)
{
    // Signal-to-signal relays, connected first so that handlers a derived layer adds run after them.
    connect(m_parentLayer, &BaseVPNLayer::statusChanged, this, &BaseVPNLayer::statusChanged);
    connect(m_parentLayer, &BaseVPNLayer::applicationState, this, &BaseVPNLayer::applicationState);
    connect(m_parentLayer, &BaseVPNLayer::applicationError, this, &BaseVPNLayer::applicationError);
    connect(m_parentLayer, &BaseVPNLayer::vpnMessage, this, &BaseVPNLayer::vpnMessage);
    connect(m_parentLayer, &BaseVPNLayer::vpnError, this, &BaseVPNLayer::vpnError);
    connect(m_parentLayer, &BaseVPNLayer::vpnStatistics, this, &BaseVPNLayer::vpnStatistics);
    connect(m_parentLayer, &BaseVPNLayer::abortConnection, this, &BaseVPNLayer::abortConnection);
}

BaseVPNFilterLayer::~BaseVPNFilterLayer() = default;

void BaseVPNFilterLayer::connectToVPN(AccountModel const& account, ConfigurationModel const& configuration)
{
    // The copy is made before the call goes down, so a status change the parent emits during the
    // call already sees the new uid and name.
    storeConfiguration(configuration);
    m_parentLayer->connectToVPN(account, configuration);
}

void BaseVPNFilterLayer::disconnectFromVPN()
{
    m_parentLayer->disconnectFromVPN();
}

void BaseVPNFilterLayer::removeVPN()
{
    m_parentLayer->removeVPN();
}

QString BaseVPNFilterLayer::getUid() const
{
    // Nothing in this class clears the copy, so after a disconnect the last connected
    // configuration still answers here.
    if (m_configuration) {
        return QString::fromStdString(m_configuration->uid);
    }
    return m_parentLayer->getUid();
}

QString BaseVPNFilterLayer::getName() const
{
    if (m_configuration) {
        return QString::fromStdString(m_configuration->name);
    }
    return m_parentLayer->getName();
}

BaseVPNLayer::Status BaseVPNFilterLayer::getStatus() const
{
    return m_parentLayer->getStatus();
}

BaseVPNLayer* BaseVPNFilterLayer::getBaseVPNLayer() const
{
    return m_parentLayer;
}

void BaseVPNFilterLayer::storeConfiguration(ConfigurationModel const& configuration)
{
    m_configuration = std::make_unique<ConfigurationModel>(configuration);
}
