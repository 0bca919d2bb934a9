// DDE stand-in client.
#include "platform/DdeClient.h"

#include "platform/DdeError.h"

#include <cerrno>
#include <unistd.h>

DdeClient::DdeClient(DdeDirectory directory) : folder(std::move(directory)) {}

DdeClient::~DdeClient()
{
    uninitialize();
}

bool DdeClient::sameUser(uid_t uid)
{
    return uid == geteuid();
}

bool DdeClient::initialize(Callback cb)
{
    callback = std::move(cb);
    initialized = true;
    error = DdeError::None;
    return true;
}

void DdeClient::uninitialize()
{
    sendTerminate();
    endConversation();
    pending.clear();
    callback = nullptr;
    initialized = false;
}

void DdeClient::sendTerminate()
{
    if (socket.isOpen())
        socket.send(DdeFrame {DdeFrame::Terminate, 0, {}}, DdeDeadline::in(0));
}

bool DdeClient::connect(const QString& service, const QString& topic, int timeoutMs)
{
    return connect(service, topic, DdeDeadline::in(timeoutMs));
}

bool DdeClient::connect(const QString& service, const QString& topic, const DdeDeadline& deadline)
{
    if (!initialized) {
        error = DdeError::NotInitialized;
        return false;
    }
    disconnect();
    // A folder another user made or can write may hold anyone's socket under the service's name.
    const QString path = folder.refusal().otherUsers ? QString() : folder.socketPath(service);
    if (path.isEmpty() || topic.isEmpty()) {
        error = DdeError::NoConversation;
        return false;
    }
    int socketError = 0;
    if (!socket.connectTo(path, socketError, deadline)) {
        // Nobody listening, no such file or a stale one, or a server that takes no more clients (its
        // backlog is full, or the connect did not complete in time): there is no server to talk to.
        const bool absent = socketError == ENOENT || socketError == ECONNREFUSED || socketError == ENOTDIR
            || socketError == EACCES || socketError == ENAMETOOLONG || socketError == EAGAIN
            || socketError == ETIMEDOUT;
        error = absent ? DdeError::NoConversation : DdeError::SystemError;
        return false;
    }
    uid_t uid = 0;
    if (!socket.peerUid(uid) || !peerCheck || !peerCheck(uid)) {
        // Someone else's server must never see our requests nor feed us a run signal.
        endConversation();
        error = DdeError::NoConversation;
        return false;
    }
    const quint32 transaction = nextTransaction++;
    if (socket.send(DdeFrame {DdeFrame::Connect, transaction, {service.toUtf8(), topic.toUtf8()}}, deadline)
        != DdeSocket::Sent::Whole) {
        endConversation();
        error = DdeError::NoConversation;
        return false;
    }
    DdeFrame answer;
    const DdeSocket::Result result = socket.receive(answer, deadline);
    if (result != DdeSocket::Result::Frame || answer.type != DdeFrame::ConnectAck
        || answer.transaction != transaction) {
        endConversation();
        error = DdeError::NoConversation;
        return false;
    }
    error = DdeError::None;
    return true;
}

bool DdeClient::disconnect()
{
    if (!socket.isOpen())
        return false;
    sendTerminate();
    endConversation();
    return true;
}

void DdeClient::endConversation()
{
    socket.close();
}

DdeClient::Handled DdeClient::handleUnasked(const DdeFrame& frame)
{
    switch (frame.type) {
    case DdeFrame::Terminate:
        endConversation();
        pending.push_back(Event::Disconnect);
        return Handled::Ended;
    case DdeFrame::Advise:
        // Advise data is acknowledged by the callback's answer; it is queued like any callback.
        pending.push_back(Event::AdviseData);
        return Handled::Kept;
    default:
        // An answer to a request that already gave up waiting: it is not anybody's any more.
        return Handled::Other;
    }
}

void DdeClient::deliverEvents(const DdeDeadline& deadline)
{
    // Called last in every public call, so the callback may end or restart the conversation.
    while (!pending.empty()) {
        const Event event = pending.front();
        pending.pop_front();
        // Advise data that cannot be handled before the deadline is not taken: a server that sends it
        // faster than it can be handled gets no acknowledgement for the surplus.
        if (event == Event::AdviseData && deadline.passed())
            continue;
        // A copy, so a callback that uninitializes the client does not destroy itself while it runs.
        const Callback current = callback;
        const int answer = current ? current(event) : 0;
        if (event == Event::AdviseData && answer != 0 && socket.isOpen()) {
            const DdeSocket::Sent sent = socket.send(DdeFrame {DdeFrame::Ack, 0, {}}, deadline);
            if (sent == DdeSocket::Sent::Closed) {
                endConversation();
                pending.push_back(Event::Disconnect);
            } else if (sent == DdeSocket::Sent::Timeout) {
                // A server that floods us and takes nothing back: the conversation cannot go on.
                endConversation();
            }
        }
    }
}

void DdeClient::processEvents()
{
    processEvents(DdeDeadline::in(DefaultTimeoutMs));
}

void DdeClient::processEvents(const DdeDeadline& deadline)
{
    while (socket.isOpen()) {
        DdeFrame frame;
        const DdeSocket::Result result = socket.receive(frame, DdeDeadline::in(0));
        if (result == DdeSocket::Result::Timeout)
            break;
        if (result != DdeSocket::Result::Frame) {
            endConversation();
            pending.push_back(Event::Disconnect);
            break;
        }
        handleUnasked(frame);
        // No request is waiting: each piece of news is handled as it comes, as a message loop would.
        deliverEvents(deadline);
        if (deadline.passed())
            break;
    }
    deliverEvents(deadline);
}

std::optional<QByteArray> DdeClient::request(const QString& item, quint32 format, int timeoutMs)
{
    return request(item, format, DdeDeadline::in(timeoutMs));
}

std::optional<QByteArray> DdeClient::request(const QString& item, quint32 format, const DdeDeadline& deadline)
{
    if (!socket.isOpen()) {
        error = DdeError::NoConversation;
        return std::nullopt;
    }
    const quint32 transaction = nextTransaction++;
    std::optional<QByteArray> data;
    const DdeSocket::Sent sent =
        socket.send(DdeFrame {DdeFrame::Request, transaction, {DdeFrame::number(format), item.toUtf8()}}, deadline);
    if (sent != DdeSocket::Sent::Whole) {
        endConversation();
        if (sent == DdeSocket::Sent::Closed) {
            pending.push_back(Event::Disconnect);
            error = DdeError::ServerDied;
        } else {
            // The server stopped reading; what went out of the request cannot be taken back.
            error = DdeError::DataTimeout;
        }
        deliverEvents(deadline);
        return std::nullopt;
    }
    // The whole request waits until the deadline at most, however many stale frames come in between.
    for (;;) {
        DdeFrame frame;
        const DdeSocket::Result result = socket.receive(frame, deadline);
        if (result == DdeSocket::Result::Timeout) {
            error = DdeError::DataTimeout;
            endConversation();
            break;
        }
        if (result != DdeSocket::Result::Frame) {
            endConversation();
            pending.push_back(Event::Disconnect);
            error = DdeError::ServerDied;
            break;
        }
        if (frame.transaction == transaction && frame.type == DdeFrame::Data) {
            quint32 answeredFormat = 0;
            if (frame.fields.size() == 2 && DdeFrame::toNumber(frame.fields[0], answeredFormat)
                && answeredFormat == format) {
                data = frame.fields[1];
                error = DdeError::None;
            } else {
                error = DdeError::NotProcessed;
            }
            break;
        }
        if (frame.transaction == transaction && frame.type == DdeFrame::Refuse) {
            error = DdeError::NotProcessed;
            break;
        }
        if (handleUnasked(frame) == Handled::Ended) {
            error = DdeError::ServerDied;
            break;
        }
        if (deadline.passed()) {
            // A server that keeps sending other things gives no answer in time either.
            error = DdeError::DataTimeout;
            endConversation();
            break;
        }
    }
    deliverEvents(deadline);
    return data;
}
