#pragma once

#include <QtGlobal>
#include <optional>
#include <sys/types.h>

// Who is at the other end of a connected local socket, as the kernel recorded it at connect time
// (or at listen time, for the listening side); it cannot be forged by the peer.
class PeerCredentials
{
public:
    static std::optional<PeerCredentials> ofSocket(qintptr descriptor);

    uid_t uid;
    pid_t pid;
};
