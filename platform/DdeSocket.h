// One end of a DDE stand-in conversation: a Unix-domain stream socket that sends and receives frames.
// Waits are bounded: a receive never blocks longer than the time it is given.
#pragma once

#include "platform/DdeFrame.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class DdeSocket {
public:
    DdeSocket() = default;
    explicit DdeSocket(int fd) : descriptor(fd) {}
    ~DdeSocket() { close(); }
    DdeSocket(DdeSocket&& other) noexcept;
    DdeSocket& operator=(DdeSocket&& other) noexcept;
    DdeSocket(const DdeSocket&) = delete;
    DdeSocket& operator=(const DdeSocket&) = delete;

    // Connects to the socket file at `path`; false with the errno in `error` when nobody listens there.
    bool connectTo(const QString& path, int& error);
    bool isOpen() const { return descriptor >= 0; }
    int fd() const { return descriptor; }
    void close();

    // False when the peer is gone (no signal is raised for a closed peer).
    bool send(const DdeFrame& frame);

    enum class Result { Frame, Timeout, Closed, Malformed };
    // One frame, waiting at most `timeoutMs` (0: only what has already arrived). Bytes of a frame not
    // yet whole are kept for the next call.
    Result receive(DdeFrame& frame, int timeoutMs);

    // The user id of the process at the other end (SO_PEERCRED).
    bool peerUid(uid_t& uid) const;

    // A sockaddr_un path holds at most this many bytes.
    static int maxPathBytes();

private:
    bool readAvailable(); // false on end of stream or error

    int descriptor = -1;
    QByteArray input;
};
