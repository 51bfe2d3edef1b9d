/*
 * Asks the kernel, through SO_PEERCRED, for the peer's user and process id; a negative descriptor,
 * a failed query or an answer of unexpected size yields nothing.
 */
#include "PeerCredentials.h"

#include <sys/socket.h>

std::optional<PeerCredentials> PeerCredentials::ofSocket(qintptr descriptor)
{
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct ucred credentials
    {
    };
    socklen_t length = sizeof(credentials);
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials)) {
        return std::nullopt;
    }
    return PeerCredentials { credentials.uid, credentials.pid };
}
