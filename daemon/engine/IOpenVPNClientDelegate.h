// Receives what a client session reports: events and log lines, on the session's thread.
#pragma once

#include <string>

class IOpenVPNClientDelegate
{
public:
    virtual ~IOpenVPNClientDelegate() = default;
    virtual void openVPNNotification(bool isError, std::string const& name, std::string const& info) = 0;
    virtual void openVPNLog(std::string const& text) = 0;
};
