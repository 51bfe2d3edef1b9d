#pragma once

#include <QString>

// The name by which this process hands a local socket's path to QLocalServer::listen and
// QLocalSocket::connectToServer. A local socket's address holds at most 107 bytes; a longer path,
// as below a deep home folder, is named through its folder instead:
// "/proc/self/fd/<descriptor of the folder>/<file name>", which the kernel resolves to the same
// file. The descriptor stays open as long as the object lives, so a server's address must outlive
// the server's closing: QLocalServer removes its socket by the name it listened on.
class LocalSocketAddress
{
public:
    static constexpr int capacityBytes = 107;

    explicit LocalSocketAddress(QString const& path);
    ~LocalSocketAddress();
    LocalSocketAddress(LocalSocketAddress const&) = delete;
    LocalSocketAddress& operator=(LocalSocketAddress const&) = delete;

    // The name to listen on or connect to; empty when the socket cannot be named (errorString says
    // why).
    QString name() const;
    QString errorString() const;

private:
    int m_folderDescriptor = -1;
    QString m_name;
    QString m_error;
};
