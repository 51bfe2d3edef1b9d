<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AccountModule</name>
    <message>
        <source>Please provide credentials</source>
        <translation>Please provide credentials</translation>
    </message>
    <message>
        <source>Cannot use Apple Account</source>
        <translation>Cannot use Apple Account</translation>
    </message>
    <message>
        <source>Cannot use Google Account</source>
        <translation>Cannot use Google Account</translation>
    </message>
</context>
<context>
    <name>ClientImpl</name>
    <message>
        <source>There is no active VPN configuration</source>
        <translation>There is no active VPN configuration</translation>
    </message>
    <message>
        <source>Connection interrupted</source>
        <translation>Connection interrupted</translation>
    </message>
</context>
<context>
    <name>FeaturesModule</name>
    <message>
        <source>Version 2.x.x</source>
        <translation>Version 2.21.0</translation>
    </message>
    <message>
        <source>Private and secure access to the internet</source>
        <translation>Private and secure access to the internet</translation>
    </message>
    <message>
        <source>By registering, you agree to our [Terms of Service](%settings.url_terms_of_service%) and [Privacy Policy](%settings.url_privacy_policy%)</source>
        <translation>By registering, you agree to our [Terms of Service](https://lumatrel.com/tos) and [Privacy Policy](https://lumatrel.com/privacy)</translation>
    </message>
</context>
<context>
    <name>Localization</name>
    <message>
        <source>Review the Application</source>
        <translation>Review the Application</translation>
    </message>
    <message>
        <source>If you love our application, please take a moment to leave a review on a website</source>
        <translation>A positive review helps us to grow, and improve the service.</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>New version</translation>
    </message>
    <message>
        <source>An upgrade is available and the VPN connection will be disconnected.  Do you want to upgrade now?</source>
        <translation>An upgrade is available and the VPN connection will be disconnected.  Do you want to upgrade now?</translation>
    </message>
    <message>
        <source>An upgrade is available.  Do you want to open the website to download new version?</source>
        <translation>An upgrade is available.  Do you want to open the website to download new version?</translation>
    </message>
    <message>
        <source>Your application version is outdated.  Please upgrade the application</source>
        <translation>Your application is outdated.  Please upgrade the application.</translation>
    </message>
    <message>
        <source>VPN Kill Switch</source>
        <translation>VPN Kill Switch</translation>
    </message>
    <message>
        <source>The VPN kill switch starts monitoring your VPN connection.  If there is a problem with your VPN connection, the VPN kill switch will stop any network activity until VPN connection will not be established again or you will not disable the feature.</source>
        <translation>The VPN Kill Switch will monitor your VPN connection. If there is a problem, the VPN Kill Switch will stop any network activity until the VPN connection is restored or you disable the feature.</translation>
    </message>
    <message>
        <source>Password recovery</source>
        <translation>Password recovery</translation>
    </message>
    <message>
        <source>VPN Status</source>
        <translation>VPN Status</translation>
    </message>
    <message>
        <source>Not running</source>
        <translation>Not running</translation>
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
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Not authorized to connect to VPN service</source>
        <translation>Not authorized to connect to VPN service</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>Review</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>UPGRADE</source>
        <translation>UPGRADE</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>CLOSE</translation>
    </message>
    <message>
        <source>SUPPORT</source>
        <translation>SUPPORT</translation>
    </message>
</context>
<context>
    <name>VPNModule</name>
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
        <source>Not running</source>
        <translation>Not running</translation>
    </message>
</context>
<context>
    <name>VPNStatisticsModule</name>
    <message>
        <source>%1 hours</source>
        <translation>%1 hours</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>%1 B</source>
        <translation>%1 B</translation>
    </message>
    <message>
        <source>%1 kB</source>
        <translation>%1 kB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
</context>
<context>
    <name>View</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>TERMS OF SERVICE</source>
        <translation>TERMS OF SERVICE</translation>
    </message>
    <message>
        <source>PRIVACY POLICY</source>
        <translation>PRIVACY POLICY</translation>
    </message>
    <message>
        <source>SUPPORT</source>
        <translation>SUPPORT</translation>
    </message>
    <message>
        <source>SUBSCRIBE</source>
        <translation>SUBSCRIBE</translation>
    </message>
    <message>
        <source>RENEW SUSBCRIPTION</source>
        <translation>RENEW SUBSCRIPTION</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Subscription</source>
        <translation>Subscription</translation>
    </message>
    <message>
        <source>Subscription expiration</source>
        <translation>Subscription expiration</translation>
    </message>
    <message>
        <source>Connection time limit</source>
        <translation>Connection time limit</translation>
    </message>
    <message>
        <source>Data transfer limit</source>
        <translation>Data transfer limit</translation>
    </message>
    <message>
        <source>MANAGE ACCOUNT</source>
        <translation>MANAGE ACCOUNT</translation>
    </message>
    <message>
        <source>VPN KILLSWITCH</source>
        <translation>VPN KILLSWITCH</translation>
    </message>
    <message>
        <source>LOGOUT</source>
        <translation>LOGOUT</translation>
    </message>
    <message>
        <source>CONNECTION LOG</source>
        <translation>CONNECTION LOG</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>ABOUT</translation>
    </message>
    <message>
        <source>Connect to…</source>
        <translation>Connect to…</translation>
    </message>
    <message>
        <source>Not running</source>
        <translation>Not running</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Undefined</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Username or Email</source>
        <translation>Email or username</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>LOGIN</source>
        <translation>LOGIN</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD</source>
        <translation>FORGOT PASSWORD</translation>
    </message>
    <message>
        <source>Sign in with Apple</source>
        <translation>Sign in with Apple</translation>
    </message>
    <message>
        <source>Sign in with Google</source>
        <translation>Sign in with Google</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Connection Log</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Recover</translation>
    </message>
    <message>
        <source>RECOVER</source>
        <translation>RECOVER</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Registration</translation>
    </message>
    <message>
        <source>Referral (optional)</source>
        <translation>Referral (optional)</translation>
    </message>
    <message>
        <source>REGISTER</source>
        <translation>REGISTER</translation>
    </message>
    <message>
        <source>Sign up with Apple</source>
        <translation>Sign up with Apple</translation>
    </message>
    <message>
        <source>Sign up with Google</source>
        <translation>Sign up with Google</translation>
    </message>
    <message>
        <source>Protect your privacy with a VPN tunnel</source>
        <translation>Protect your privacy with a VPN tunnel</translation>
    </message>
    <message>
        <source>VPN Service encrypts your connection and provides you with an anonymous IP to protect your privacy.</source>
        <translation>Lumatrel VPN Service encrypts your connection and provides you with an anonymous IP to protect your privacy.</translation>
    </message>
    <message>
        <source>Connect to %1</source>
        <translation>Connect to %1</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Disconnect from %1</source>
        <translation>Disconnect from %1</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Rate the connection</source>
        <translation>Rate the connection</translation>
    </message>
    <message>
        <source>How was the connection quality?</source>
        <translation>How was the connection quality?</translation>
    </message>
    <message>
        <source>Tell us more</source>
        <translation>Tell us more</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>CLOSE</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>SUBMIT</translation>
    </message>
</context>
</TS>
