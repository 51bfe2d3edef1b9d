// An optional tunnel builder for platforms where the client must build the device itself.
// On Linux the openvpn program configures the device, so the service attaches none.
#pragma once

#include <string>

class IOpenVPNTunBuilder
{
public:
    virtual ~IOpenVPNTunBuilder() = default;
    virtual void startConnection() = 0; // the driver, at the start of every connect
    virtual void protectSocket(int socket) = 0;
    virtual void setMtu(int mtu) = 0;
    virtual void addIPv6Address(std::string const& address, int prefixLength) = 0;
    virtual void addIPv4Address(std::string const& address, int prefixLength) = 0;
    virtual void addIPv6Route(std::string const& address, int prefixLength, bool exclude) = 0;
    virtual void addIPv4Route(std::string const& address, int prefixLength, bool exclude) = 0;
    virtual void addDnsServer(std::string const& address) = 0;
    virtual void addSearchDomain(std::string const& domain) = 0;
    virtual int establish() = 0; // the tunnel's file descriptor
    virtual void finishConnection() = 0; // the driver, after connect() has returned
};
