// DDE stand-in client.
#include "platform/DdeClient.h"

#include "platform/DdeError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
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
    if (socket.isOpen())
        socket.send(DdeFrame {DdeFrame::Terminate, 0, {}});
    endConversation();
    pending.clear();
    callback = nullptr;
    initialized = false;
}

bool DdeClient::connect(const QString& service, const QString& topic, int timeoutMs)
{
    if (!initialized) {
        error = DdeError::NotInitialized;
        return false;
    }
    disconnect();
    const QString path = folder.socketPath(service);
    if (path.isEmpty() || topic.isEmpty()) {
        error = DdeError::NoConversation;
        return false;
    }
    int socketError = 0;
    if (!socket.connectTo(path, socketError)) {
        // Nobody listening, no such file or a stale one: there is simply no server of that name.
        const bool absent = socketError == ENOENT || socketError == ECONNREFUSED || socketError == ENOTDIR
            || socketError == EACCES || socketError == ENAMETOOLONG;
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
    if (!socket.send(DdeFrame {DdeFrame::Connect, transaction, {service.toUtf8(), topic.toUtf8()}})) {
        endConversation();
        error = DdeError::NoConversation;
        return false;
    }
    DdeFrame answer;
    const DdeSocket::Result result = socket.receive(answer, timeoutMs);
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
    socket.send(DdeFrame {DdeFrame::Terminate, 0, {}});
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

void DdeClient::deliverEvents()
{
    // Called last in every public call, so the callback may end or restart the conversation.
    while (!pending.empty()) {
        const Event event = pending.front();
        pending.erase(pending.begin());
        // A copy, so a callback that uninitializes the client does not destroy itself while it runs.
        const Callback current = callback;
        const int answer = current ? current(event) : 0;
        if (event == Event::AdviseData && answer != 0 && socket.isOpen())
            socket.send(DdeFrame {DdeFrame::Ack, 0, {}});
    }
}

void DdeClient::processEvents()
{
    while (socket.isOpen()) {
        DdeFrame frame;
        const DdeSocket::Result result = socket.receive(frame, 0);
        if (result == DdeSocket::Result::Timeout)
            break;
        if (result != DdeSocket::Result::Frame) {
            endConversation();
            pending.push_back(Event::Disconnect);
            break;
        }
        handleUnasked(frame);
    }
    deliverEvents();
}

std::optional<QByteArray> DdeClient::request(const QString& item, quint32 format, int timeoutMs)
{
    if (!socket.isOpen()) {
        error = DdeError::NoConversation;
        return std::nullopt;
    }
    const quint32 transaction = nextTransaction++;
    std::optional<QByteArray> data;
    if (!socket.send(DdeFrame {DdeFrame::Request, transaction, {DdeFrame::number(format), item.toUtf8()}})) {
        endConversation();
        pending.push_back(Event::Disconnect);
        error = DdeError::ServerDied;
        deliverEvents();
        return std::nullopt;
    }
    // The whole request waits at most `timeoutMs`, however many stale frames come in between.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        DdeFrame frame;
        const DdeSocket::Result result = socket.receive(frame, static_cast<int>(std::max<qint64>(0, left.count())));
        if (result == DdeSocket::Result::Timeout) {
            error = DdeError::DataTimeout;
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
    }
    deliverEvents();
    return data;
}
