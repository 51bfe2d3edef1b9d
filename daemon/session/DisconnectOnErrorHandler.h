// Answers every error that reaches it with a disconnect command, so no failed session stays half up.
#pragma once

#include "BaseOpenVPNHandler.h"

class DisconnectOnErrorHandler : public BaseOpenVPNHandler
{
public:
    OpenVPNHandlerResult handleVPNError(VPNNotification code, std::string const& message) override;
};
