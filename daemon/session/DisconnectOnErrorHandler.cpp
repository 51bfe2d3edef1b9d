/*
 * Raises a disconnect for each error, then lets the error walk on.
 */
#include "DisconnectOnErrorHandler.h"

OpenVPNHandlerResult DisconnectOnErrorHandler::handleVPNError(VPNNotification, std::string const&)
{
    generateDisconnectFromVPN();
    return OpenVPNHandlerResult::Continue;
}
