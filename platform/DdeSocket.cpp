// Frame transport over a Unix-domain stream socket.
#include "platform/DdeSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

DdeSocket::DdeSocket(DdeSocket&& other) noexcept : descriptor(other.descriptor), input(std::move(other.input))
{
    other.descriptor = -1;
}

DdeSocket& DdeSocket::operator=(DdeSocket&& other) noexcept
{
    if (this != &other) {
        close();
        descriptor = other.descriptor;
        input = std::move(other.input);
        other.descriptor = -1;
    }
    return *this;
}

int DdeSocket::maxPathBytes()
{
    return static_cast<int>(sizeof(sockaddr_un::sun_path)) - 1;
}

bool DdeSocket::connectTo(const QString& path, int& error)
{
    close();
    const QByteArray encoded = path.toLocal8Bit();
    if (encoded.isEmpty() || encoded.size() > maxPathBytes()) {
        error = ENAMETOOLONG;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return false;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        error = errno;
        ::close(fd);
        return false;
    }
    descriptor = fd;
    error = 0;
    return true;
}

void DdeSocket::close()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    input.clear();
}

bool DdeSocket::send(const DdeFrame& frame)
{
    if (descriptor < 0)
        return false;
    const QByteArray bytes = frame.encode();
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(descriptor, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent),
                                 MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

bool DdeSocket::readAvailable()
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            input.append(chunk, n);
            if (n < static_cast<ssize_t>(sizeof chunk))
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false; // end of stream or a socket error
    }
}

DdeSocket::Result DdeSocket::receive(DdeFrame& frame, int timeoutMs)
{
    if (descriptor < 0)
        return Result::Closed;
    // The wait is real time on purpose: it bounds how long the caller's thread blocks on the peer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        switch (DdeFrame::takeFrom(input, frame)) {
        case DdeFrame::Parse::Complete:
            return Result::Frame;
        case DdeFrame::Parse::Malformed:
            return Result::Malformed;
        case DdeFrame::Parse::Incomplete:
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p {descriptor, POLLIN, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(std::max<qint64>(0, left.count())));
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return Result::Closed;
        if (rc == 0)
            return Result::Timeout;
        if (!readAvailable()) {
            // What arrived before the end may still hold whole frames.
            if (DdeFrame::takeFrom(input, frame) == DdeFrame::Parse::Complete)
                return Result::Frame;
            return Result::Closed;
        }
    }
}

bool DdeSocket::peerUid(uid_t& uid) const
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    uid = credentials.uid;
    return true;
}
