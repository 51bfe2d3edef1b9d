#pragma once

#include "BaseVPNLayer.h"

#include <memory>

// The base of every layer above the bottom one: passes every call to the next layer down (the parent
// layer), relays its seven signals upward unchanged and keeps a copy of the last configuration that
// passed through, which then answers getUid and getName.
class BaseVPNFilterLayer : public BaseVPNLayer
{
    Q_OBJECT

public:
    BaseVPNFilterLayer(BaseVPNLayer* parentLayer, QObject* parent = nullptr);
    ~BaseVPNFilterLayer() override;

    void connectToVPN(AccountModel const& account, ConfigurationModel const& configuration) override;
    void disconnectFromVPN() override;
    void removeVPN() override;
    QString getUid() const override;
    QString getName() const override;
    Status getStatus() const override;

protected:
    BaseVPNLayer* getBaseVPNLayer() const;
    void storeConfiguration(ConfigurationModel const& configuration);

private:
    BaseVPNLayer* m_parentLayer;
    std::unique_ptr<ConfigurationModel> m_configuration;
};
