// Frame transport over a Unix-domain stream socket.
#include "platform/DdeSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A read takes a frame in pieces of at most this much.
constexpr qsizetype ReadPiece = 64 * 1024;
}

// Takes over the descriptor and any buffered part of a frame; the source is set to -1 so its
// destructor and close() leave the descriptor alone.
DdeSocket::DdeSocket(DdeSocket&& other) noexcept : descriptor(other.descriptor), input(std::move(other.input))
{
    other.descriptor = -1;
}

DdeSocket& DdeSocket::operator=(DdeSocket&& other) noexcept
{
    if (this != &other) {
        // This socket's own descriptor is closed and its input cleared first, so assigning over an
        // open socket does not leak it.
        close();
        descriptor = other.descriptor;
        input = std::move(other.input);
        other.descriptor = -1;
    }
    return *this;
}

int DdeSocket::maxPathBytes()
{
    // sun_path is a fixed char array, and one byte stays free for the terminating zero, which the
    // zero-initialised address supplies.
    return static_cast<int>(sizeof(sockaddr_un::sun_path)) - 1;
}

int DdeSocket::waitFor(short events, const DdeDeadline& deadline) const
{
    for (;;) {
        pollfd p {descriptor, events, 0};
        // The remaining time is asked for again on every pass, so a poll restarted after a signal
        // does not stretch the total wait past the deadline.
        const int rc = ::poll(&p, 1, deadline.remainingMs());
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return -1;
        // With one descriptor poll returns 0 or 1; error or hang-up states also count as ready,
        // and the caller's next call on the socket then finds them.
        return rc == 0 ? 0 : 1;
    }
}

bool DdeSocket::connectTo(const QString& path, int& error)
{
    return connectTo(path, error, DdeDeadline::in(DefaultWaitMs));
}

bool DdeSocket::connectTo(const QString& path, int& error, const DdeDeadline& deadline)
{
    close();
    const QByteArray encoded = path.toLocal8Bit();
    // An empty path, or one without room for the terminating zero, is refused before any socket is
    // made, both as ENAMETOOLONG.
    if (encoded.isEmpty() || encoded.size() > maxPathBytes()) {
        error = ENAMETOOLONG;
        return false;
    }
    // Non-blocking: a server that stops accepting fills its backlog, and a blocking connect would then
    // wait for it for ever.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = errno;
        return false;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    // Stored before connecting so that the close() on the failure path below releases the socket.
    descriptor = fd;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc < 0 && errno == EINTR);
    // A non-blocking connect that cannot finish at once completes in the background; writability
    // marks its end and SO_ERROR holds its outcome.
    if (rc < 0 && errno == EINPROGRESS) {
        const int ready = waitFor(POLLOUT, deadline);
        int result = 0;
        socklen_t size = sizeof result;
        if (ready == 0)
            result = ETIMEDOUT;
        else if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0)
            result = result != 0 ? result : EIO;
        rc = result == 0 ? 0 : -1;
        // Setting errno lets the shared failure path below report the code the same way for an
        // immediate or a delayed failure.
        errno = result;
    }
    if (rc < 0) {
        error = errno;
        close();
        return false;
    }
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

DdeSocket::Sent DdeSocket::send(const DdeFrame& frame, const DdeDeadline& deadline)
{
    if (descriptor < 0)
        return Sent::Closed;
    const QByteArray bytes = frame.encode();
    // The offset into the encoded frame lets each partial send resume where the last one stopped.
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(descriptor, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The peer is not reading: wait for room, but not past the deadline.
            const int ready = waitFor(POLLOUT, deadline);
            if (ready == 0)
                return Sent::Timeout;
            if (ready < 0)
                return Sent::Closed;
            continue;
        }
        // A zero return or any other error ends as Closed, even when part of the frame has already
        // gone out.
        return Sent::Closed;
    }
    return Sent::Whole;
}

bool DdeSocket::send(const DdeFrame& frame)
{
    return send(frame, DdeDeadline::in(DefaultWaitMs)) == Sent::Whole;
}

bool DdeSocket::sendAvailable(QByteArray& bytes)
{
    if (descriptor < 0)
        return false;
    while (!bytes.isEmpty()) {
        const ssize_t n = ::send(descriptor, bytes.constData(), static_cast<size_t>(bytes.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // What the socket accepted leaves the front of `bytes`, so the caller keeps only the
            // unsent tail for a later call.
            bytes.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // True when the socket is only full (the rest waits in `bytes`); false on any other error
        // or a zero return.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

bool DdeSocket::readSome(qsizetype maxBytes)
{
    // At least one byte, so a zero or negative request still reads, and at most ReadPiece: a
    // request for 200000 bytes reads up to 65536 this round.
    const qsizetype want = std::clamp<qsizetype>(maxBytes, 1, ReadPiece);
    const qsizetype had = input.size();
    // The buffer grows first so recv writes just after the kept bytes; the resize after recv cuts
    // it back to what arrived, or to the old size on failure.
    input.resize(had + want);
    for (;;) {
        const ssize_t n = ::recv(descriptor, input.data() + had, static_cast<size_t>(want), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        input.resize(had + std::max<ssize_t>(0, n));
        if (n > 0)
            return true;
        // Nothing after all (the poll was spurious): not the end.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false; // end of stream or a socket error
    }
}

DdeSocket::Result DdeSocket::receive(DdeFrame& frame, int timeoutMs)
{
    return receive(frame, DdeDeadline::in(timeoutMs));
}

DdeSocket::Result DdeSocket::receive(DdeFrame& frame, const DdeDeadline& deadline)
{
    if (descriptor < 0)
        return Result::Closed;
    for (;;) {
        // Buffered bytes are parsed before any wait, so a frame already complete in `input`
        // returns at once.
        switch (DdeFrame::takeFrom(input, frame)) {
        case DdeFrame::Parse::Complete:
            return Result::Frame;
        case DdeFrame::Parse::Malformed:
            return Result::Malformed;
        case DdeFrame::Parse::Incomplete:
            break;
        }
        const int ready = waitFor(POLLIN, deadline);
        if (ready < 0)
            return Result::Closed;
        if (ready == 0)
            return Result::Timeout;
        // Only what this frame still needs: what follows it stays in the socket for the next call.
        if (!readSome(DdeFrame::bytesMissing(input))) {
            // What arrived before the end may still complete the frame.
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
    // A closed socket fails here without calling getsockopt; on Linux SO_PEERCRED reports the
    // credentials the peer had when the connection was made.
    if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    uid = credentials.uid;
    return true;
}
