// The shared OpenVPN testbed script (two network namespaces, certificates, a UDP and a TCP server).
#pragma once

#include <QProcessEnvironment>
#include <QString>

class OpenVPNTestbed
{
public:
    // Needs root; isUp() tells whether the namespaces and servers came up. serverLines are further
    // directives both servers take after their own: a server that misbehaves on purpose; a
    // serverSubject replaces the server certificate's own.
    explicit OpenVPNTestbed(
        QString const& name, QString const& serverLines = QString(), QString const& serverSubject = QString());
    ~OpenVPNTestbed();

    bool isUp() const { return m_up; }
    QString clientNamespace() const { return m_name + QStringLiteral("-c"); }
    // nsenter's option that enters the client namespace. Not "ip netns exec": it remounts "/",
    // which fails inside a chroot whose root is no mount point.
    QString clientNamespaceOption() const { return QStringLiteral("--net=/run/netns/") + clientNamespace(); }
    QString folder() const { return m_folder; }
    QString profile(QString const& protocol = QStringLiteral("udp")) const;
    QString username() const;
    QString password() const;
    QString serverTunnelAddress(QString const& protocol = QStringLiteral("udp")) const;
    // The address the client reaches the server at, outside the tunnel.
    static QString serverLinkAddress() { return QStringLiteral("10.199.77.1"); }

    // Runs a program inside the client namespace and returns its standard output.
    QString runInClient(QStringList const& arguments, int* exitCode = nullptr) const;
    // The same inside the server namespace: traffic from the server's address outside its servers.
    QString runInServer(QStringList const& arguments, int* exitCode = nullptr) const;

private:
    static QString script(QStringList const& arguments, int* exitCode = nullptr,
        QProcessEnvironment const& environment = QProcessEnvironment::systemEnvironment());

    QString m_name;
    QString m_folder;
    bool m_up = false;
};
