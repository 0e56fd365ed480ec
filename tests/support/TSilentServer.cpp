/*
 * Opens a loopback TCP socket on a port the system picks and listens without ever accepting, so
 * connects complete but get no reply.
 */
#include "support/TSilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

TSilentServer::TSilentServer() : fd_(socket(AF_INET, SOCK_STREAM, 0))
{
    // Port left zero, so bind takes any free one; getsockname then reads back the port chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // A throwing constructor runs no destructor, so the socket is closed here.
        if (fd_ >= 0)
            close(fd_);
        throw std::runtime_error("cannot open a listening socket on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
}

TSilentServer::~TSilentServer()
{
    close(fd_);
}
