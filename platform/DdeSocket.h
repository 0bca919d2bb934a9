// One end of a DDE stand-in conversation: a Unix-domain stream socket that sends and receives frames.
// Nothing here blocks on the peer: every wait is a poll that ends at its deadline, a connect to a
// server whose backlog is full fails at once, and a read takes at most what the frame being received
// still needs, so a peer that floods cannot keep the caller reading.
#pragma once

#include "platform/DdeDeadline.h"
#include "platform/DdeFrame.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class DdeSocket {
public:
    // How long the calls without a deadline of their own may wait.
    static constexpr int DefaultWaitMs = 250;

    DdeSocket() = default;
    explicit DdeSocket(int fd) : descriptor(fd) {}
    ~DdeSocket() { close(); }
    DdeSocket(DdeSocket&& other) noexcept;
    DdeSocket& operator=(DdeSocket&& other) noexcept;
    DdeSocket(const DdeSocket&) = delete;
    DdeSocket& operator=(const DdeSocket&) = delete;

    // Connects to the socket file at `path`; false with the errno in `error` when nobody listens there,
    // when the server's backlog is full (EAGAIN) or when the connect did not complete in time
    // (ETIMEDOUT).
    bool connectTo(const QString& path, int& error, const DdeDeadline& deadline);
    bool connectTo(const QString& path, int& error);
    bool isOpen() const { return descriptor >= 0; }
    int fd() const { return descriptor; }
    void close();

    enum class Sent {
        Whole,   // the frame went out whole
        Timeout, // the peer took no more before the deadline: part of the frame may have gone out, so
                 // the conversation cannot go on
        Closed,  // the peer is gone (no signal is raised for a closed peer)
    };
    Sent send(const DdeFrame& frame, const DdeDeadline& deadline);
    // Waits at most DefaultWaitMs; false unless the frame went out whole.
    bool send(const DdeFrame& frame);
    // Writes as much of `bytes` as the socket takes now and removes it from the front; false when the
    // peer is gone.
    bool sendAvailable(QByteArray& bytes);

    enum class Result { Frame, Timeout, Closed, Malformed };
    // One frame, waiting until `deadline` at most (a deadline already passed: only what has arrived).
    // Bytes of a frame not yet whole are kept for the next call.
    Result receive(DdeFrame& frame, const DdeDeadline& deadline);
    Result receive(DdeFrame& frame, int timeoutMs);

    // The user id of the process at the other end (SO_PEERCRED).
    bool peerUid(uid_t& uid) const;

    // A sockaddr_un path holds at most this many bytes.
    static int maxPathBytes();

private:
    // One read of at most `maxBytes`; false on end of stream or error.
    bool readSome(qsizetype maxBytes);
    // Waits for `events` until the deadline: 1 ready, 0 timed out, -1 failed.
    int waitFor(short events, const DdeDeadline& deadline) const;

    int descriptor = -1;
    QByteArray input;
};
