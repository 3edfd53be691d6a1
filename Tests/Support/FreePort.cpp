/*
 * Lets the system pick a port for a short-lived socket and reports its number.
 */
#include "Support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int32_t FreePort(const char* address, int type)
{
    const int socketFd = socket(AF_INET, type, 0);
    if (socketFd < 0)
        return 0;
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, address, &local.sin_addr);
    socklen_t size = sizeof local;
    int32_t port = 0;
    // The zeroed sin_port asks for any free port, and getsockname then overwrites local with the
    // chosen one in network byte order. Nothing reserves it after the close.
    if (bind(socketFd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        getsockname(socketFd, reinterpret_cast<sockaddr*>(&local), &size) == 0)
        port = ntohs(local.sin_port);
    close(socketFd);
    return port;
}

} // namespace

int32_t FreeUdpPort(const char* address)
{
    return FreePort(address, SOCK_DGRAM);
}

int32_t FreeTcpPort(const char* address)
{
    return FreePort(address, SOCK_STREAM);
}
