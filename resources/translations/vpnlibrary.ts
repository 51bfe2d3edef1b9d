<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AccountRequestVPNLayer</name>
    <message>
        <source>Cancelled connecting to %1</source>
        <translation>Cancelled connecting to %1</translation>
    </message>
    <message>
        <source>Verifying account</source>
        <translation>Verifying account</translation>
    </message>
</context>
<context>
    <name>BaseAccountRequest</name>
    <message>
        <source>Cannot validate the account</source>
        <translation>Cannot validate the account</translation>
    </message>
    <message>
        <source>Cannot parse server response</source>
        <translation>Cannot parse server response</translation>
    </message>
</context>
<context>
    <name>ConnectRequest</name>
    <message>
        <source>Cannot parse server response</source>
        <translation>Cannot parse server response</translation>
    </message>
</context>
<context>
    <name>ConnectRequestVPNLayer</name>
    <message>
        <source>Cancelled connecting to %1</source>
        <translation>Cancelled connecting to %1</translation>
    </message>
</context>
<context>
    <name>DaemonConnection</name>
    <message>
        <source>Cannot connect to the local service</source>
        <translation>Cannot connect to the local service</translation>
    </message>
    <message>
        <source>Connected to the daemon</source>
        <translation>Connected to the daemon</translation>
    </message>
    <message>
        <source>Protocol version %1</source>
        <translation>Protocol version %1</translation>
    </message>
    <message>
        <source>Unsupported the protocol version</source>
        <translation>Unsupported the protocol version</translation>
    </message>
    <message>
        <source>The local service refused the connection</source>
        <translation>The local service refused the connection</translation>
    </message>
    <message>
        <source>The local service closed the connection</source>
        <translation>The local service closed the connection</translation>
    </message>
</context>
<context>
    <name>DaemonEndpoint</name>
    <message>
        <source>Configuration is invalid</source>
        <translation>There is no active VPN configuration</translation>
    </message>
</context>
<context>
    <name>DaemonVPNLayer</name>
    <message>
        <source>Cannot connect to the local service</source>
        <translation>Cannot connect to the local service</translation>
    </message>
    <message>
        <source>Already connected to VPN</source>
        <translation>Already connected to VPN</translation>
    </message>
    <message>
        <source>Configuration requires subscription</source>
        <translation>Configuration requires subscription</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Connecting to %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Connected to %1</translation>
    </message>
    <message>
        <source>Disconnecting from %1</source>
        <translation>Disconnecting from %1</translation>
    </message>
    <message>
        <source>Cancelled connecting to %1</source>
        <translation>Cancelled connecting to %1</translation>
    </message>
    <message>
        <source>Disconnected from %1</source>
        <translation>Disconnected from %1</translation>
    </message>
</context>
<context>
    <name>NetworkRequest</name>
    <message>
        <source>Cannot parse server response</source>
        <translation>Cannot parse server response</translation>
    </message>
</context>
<context>
    <name>PasswordRecoveryRequest</name>
    <message>
        <source>Cannot parse server response</source>
        <translation>Cannot parse server response</translation>
    </message>
</context>
<context>
    <name>ProviderStatusVPNLayer</name>
    <message>
        <source>Not authorized to connect to VPN service</source>
        <translation>Not authorized to connect to VPN service</translation>
    </message>
</context>
<context>
    <name>ProvisionRequest</name>
    <message>
        <source>Cannot parse server response</source>
        <translation>Cannot parse server response</translation>
    </message>
</context>
<context>
    <name>QtDaemonHandler</name>
    <message>
        <source>Cannot connect to the local service</source>
        <translation>Cannot connect to the local service</translation>
    </message>
    <message>
        <source>Not authorized to connect to VPN service</source>
        <translation>Not authorized to connect to VPN service</translation>
    </message>
    <message>
        <source>Cannot validate the configuration</source>
        <translation>Cannot validate the configuration</translation>
    </message>
    <message>
        <source>Cannot validate the credentials</source>
        <translation>Cannot validate the credentials</translation>
    </message>
    <message>
        <source>Configuration requires subscription</source>
        <translation>Configuration requires subscription</translation>
    </message>
    <message>
        <source>Cannot validate the account</source>
        <translation>Cannot validate the account</translation>
    </message>
    <message>
        <source>Error setting up tun/tap interface</source>
        <translation>Error setting up TUN/TAP interface</translation>
    </message>
    <message>
        <source>Tun/tap interface is disabled</source>
        <translation>TUN/TAP interface is disabled</translation>
    </message>
    <message>
        <source>Cannot connect to VPN</source>
        <translation>Cannot connect to VPN</translation>
    </message>
    <message>
        <source>Reconnecting to %1</source>
        <translation>Reconnecting to %1</translation>
    </message>
    <message>
        <source>Cannot install VPN Kill Switch</source>
        <translation>Cannot install VPN Kill Switch</translation>
    </message>
    <message>
        <source>VPN Kill Switch installed</source>
        <translation>VPN Kill Switch installed</translation>
    </message>
    <message>
        <source>VPN Kill Switch removed</source>
        <translation>VPN Kill Switch removed</translation>
    </message>
    <message>
        <source>Cannot setting up tun/tap interface, reinstalling it</source>
        <translation>Cannot setting up TUN/TAP interface, reinstalling it</translation>
    </message>
    <message>
        <source>Cannot patch resolv.conf</source>
        <translation>Cannot patch resolv.conf</translation>
    </message>
    <message>
        <source>resolv.conf patched</source>
        <translation>resolv.conf patched</translation>
    </message>
    <message>
        <source>Cannot restore resolv.conf</source>
        <translation>Cannot restore resolv.conf</translation>
    </message>
    <message>
        <source>resolv.conf restored</source>
        <translation>resolv.conf restored</translation>
    </message>
    <message>
        <source>Unknown VPN status</source>
        <translation>Unknown VPN status</translation>
    </message>
    <message>
        <source>Verifying account</source>
        <translation>Verifying account</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Connecting to %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Connected to %1</translation>
    </message>
    <message>
        <source>Disconnecting from %1</source>
        <translation>Disconnecting from %1</translation>
    </message>
    <message>
        <source>Disconnected from %1</source>
        <translation>Disconnected from %1</translation>
    </message>
    <message>
        <source>Resolving host</source>
        <translation>Resolving host</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Waiting for the proxy</source>
        <translation>Waiting for the proxy</translation>
    </message>
    <message>
        <source>Retrieving configuration</source>
        <translation>Retrieving configuration</translation>
    </message>
    <message>
        <source>Assigning IP address</source>
        <translation>Assigning IP address</translation>
    </message>
    <message>
        <source>Adding routes</source>
        <translation>Adding routes</translation>
    </message>
    <message>
        <source>Pausing</source>
        <translation>Pausing</translation>
    </message>
    <message>
        <source>Resuming</source>
        <translation>Resuming</translation>
    </message>
    <message>
        <source>Relaying</source>
        <translation>Relaying</translation>
    </message>
    <message>
        <source>Unknown VPN error</source>
        <translation>Unknown VPN error</translation>
    </message>
    <message>
        <source>General authentication failure</source>
        <translation>General authentication error</translation>
    </message>
    <message>
        <source>Peer certificate verification failure</source>
        <translation>Peer certificate verification failure</translation>
    </message>
    <message>
        <source>Peer cannot handshake at our minimum required TLS version</source>
        <translation>Peer cannot handshake at our minimum required TLS version</translation>
    </message>
    <message>
        <source>HALT message from server received</source>
        <translation>HALT message from server received</translation>
    </message>
    <message>
        <source>Connection failed to establish within given time</source>
        <translation>Connection failed to establish within given time</translation>
    </message>
    <message>
        <source>Disconnected due to inactive timer</source>
        <translation>Disconnected due to inactive timer</translation>
    </message>
    <message>
        <source>Error processing dynamic challenge</source>
        <translation>Error processing dynamic challenge</translation>
    </message>
    <message>
        <source>HTTP proxy needs credentials</source>
        <translation>HTTP proxy needs credentials</translation>
    </message>
    <message>
        <source>HTTP proxy error</source>
        <translation>HTTP proxy error</translation>
    </message>
    <message>
        <source>Error creating tun/tap interface</source>
        <translation>Error creating TUN/TAP interface</translation>
    </message>
    <message>
        <source>Error accessing to PKI certificate or key</source>
        <translation>Error accessing to PKI certificate or key</translation>
    </message>
    <message>
        <source>RELAY error</source>
        <translation>RELAY error</translation>
    </message>
    <message>
        <source>Reconnect to %1 in %2 seconds</source>
        <translation>Reconnect to %1 in %2 seconds</translation>
    </message>
</context>
</TS>
