// UDP datagrams on POSIX sockets: the LAN announcements and their listener.
#include "Platform/Net/Net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

// Sends each datagram through a socket of its own, and hears them through a bound listener whose
// descriptor the caller holds. Opening yields the descriptor that the port query, the receive and
// the close take, and a negative one is turned away by all three. A receive polls for its time-out
// and then reads without blocking.
bool NetSendDatagram(const char* address, int32_t port, const void* data, int32_t length)
{
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(uint16_t(port));
    if (port < 1 || port > 65535 || length < 0 || !address || inet_pton(AF_INET, address, &target.sin_addr) != 1)
        return false;
    const int socketFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const int on = 1;
    // Without SO_BROADCAST the system refuses a send to a broadcast address such as
    // 255.255.255.255.
    setsockopt(socketFd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    const ssize_t sent = sendto(socketFd, data, size_t(length), 0, reinterpret_cast<const sockaddr*>(&target),
                                sizeof target);
    close(socketFd);
    return sent == length;
}

int32_t NetOpenListener(int32_t port)
{
    if (port < 0 || port > 65535)
        return -1;
    const int socketFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return -1;
    const int on = 1;
    setsockopt(socketFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(uint16_t(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(socketFd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(socketFd);
        return -1;
    }
    return socketFd;
}

int32_t NetListenerPort(int32_t listener)
{
    sockaddr_in local = {};
    socklen_t size = sizeof local;
    if (listener < 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

int32_t NetReceiveDatagram(int32_t listener, void* buffer, int32_t capacity, int32_t timeoutMs)
{
    if (listener < 0 || capacity <= 0)
        return -1;
    pollfd wait = {listener, POLLIN, 0};
    const int ready = poll(&wait, 1, timeoutMs);
    // An interrupted wait counts as no datagram, so the caller can simply call again.
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return 0;
    if (ready < 0 || !(wait.revents & POLLIN))
        return -1;
    // Linux may report a datagram as ready and then drop it for a bad checksum; MSG_DONTWAIT keeps
    // recv from blocking in that case. An empty datagram gives 0 too, the same as none.
    const ssize_t got = recv(listener, buffer, size_t(capacity), MSG_DONTWAIT);
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    return int32_t(got);
}

void NetCloseListener(int32_t listener)
{
    if (listener >= 0)
        close(listener);
}
