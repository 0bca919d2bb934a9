// DDE stand-in server.
#include "platform/DdeServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

DdeServer::DdeServer(DdeDirectory directory, Handlers h) : folder(std::move(directory)), handlers(std::move(h)) {}

DdeServer::~DdeServer()
{
    close();
}

void DdeServer::emitEvent(const QString& text) const
{
    if (handlers.event)
        handlers.event(text);
}

bool DdeServer::listen(const QString& service, QString& problem)
{
    close();
    if (!folder.ensure()) {
        problem = "cannot use the folder " + folder.path();
        return false;
    }
    const QString path = folder.socketPath(service);
    if (path.isEmpty()) {
        problem = "the service name cannot be served";
        return false;
    }
    const QByteArray encoded = path.toLocal8Bit();
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            problem = "something that is not a socket is in the way: " + path;
            return false;
        }
        DdeSocket probe;
        int error = 0;
        // A server whose backlog is full is alive all the same.
        if (probe.connectTo(path, error) || error == EAGAIN) {
            problem = "the service is already served";
            return false;
        }
        ::unlink(encoded.constData());
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        problem = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    DdeSocket socket(fd);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(encoded.constData(), 0600) != 0 || ::listen(fd, std::max(0, backlog)) != 0) {
        problem = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(encoded.constData());
        return false;
    }
    listener = std::move(socket);
    socketFile = path;
    return true;
}

void DdeServer::close()
{
    conversations.clear();
    if (listener.isOpen()) {
        listener.close();
        ::unlink(socketFile.toLocal8Bit().constData());
    }
    socketFile.clear();
}

void DdeServer::accept()
{
    const int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    auto conversation = std::make_unique<Conversation>();
    conversation->socket = DdeSocket(fd);
    uid_t uid = 0;
    if (!conversation->socket.peerUid(uid) || uid != geteuid()) {
        emitEvent("foreign");
        return;
    }
    conversations.push_back(std::move(conversation));
}

bool DdeServer::handle(Conversation& c, const DdeFrame& frame)
{
    switch (frame.type) {
    case DdeFrame::Connect: {
        const QString topic = frame.text(1);
        if (!c.topic.isEmpty() || !handlers.acceptTopic || !handlers.acceptTopic(topic)) {
            emitEvent("refused " + topic); // told before the client hears it, so a test sees it in order
            c.socket.send(DdeFrame {DdeFrame::Refuse, frame.transaction, {}});
            return false;
        }
        c.topic = topic;
        c.socket.send(DdeFrame {DdeFrame::ConnectAck, frame.transaction, {}});
        if (!adviseData.isEmpty())
            c.socket.send(DdeFrame {DdeFrame::Advise, 0, {DdeFrame::number(1), QByteArray(), adviseData}});
        // A flood starts with the acknowledgement, before the client can ask anything.
        const bool open = floodData.isEmpty() || flood(c);
        // Told once what follows the acknowledgement is on its way, so a test that saw it finds it there.
        emitEvent("connected " + topic);
        return open;
    }
    case DdeFrame::Request: {
        quint32 format = 0;
        if (c.topic.isEmpty() || frame.fields.size() != 2 || !DdeFrame::toNumber(frame.fields[0], format))
            return false;
        // A flooding server is too busy streaming to answer.
        if (!floodData.isEmpty())
            return true;
        const std::optional<QByteArray> data =
            handlers.answer ? handlers.answer(c.topic, frame.text(1), format, frame.transaction) : std::nullopt;
        if (data)
            c.socket.send(DdeFrame {DdeFrame::Data, frame.transaction, {DdeFrame::number(format), *data}});
        else
            c.socket.send(DdeFrame {DdeFrame::Refuse, frame.transaction, {}});
        emitEvent(QString("answered %1").arg(frame.transaction));
        if (dropAfterAnswers > 0 && ++c.answers >= dropAfterAnswers) {
            c.socket.close(); // gone before anyone hears of it
            emitEvent("dropped");
            return false;
        }
        return true;
    }
    case DdeFrame::Terminate:
        emitEvent("terminated");
        return false;
    case DdeFrame::Ack:
        // Under a flood every advise may be acknowledged: too many to tell.
        if (floodData.isEmpty())
            emitEvent("acked");
        return true;
    default:
        return false; // a client does not send the server's frames
    }
}

bool DdeServer::flood(Conversation& c)
{
    // A few frames ahead of what the socket takes, so the stream never pauses.
    while (c.outgoing.size() < 64 * 1024)
        c.outgoing += DdeFrame {DdeFrame::Advise, 0, {DdeFrame::number(1), QByteArray(), floodData}}.encode();
    return c.socket.sendAvailable(c.outgoing);
}

bool DdeServer::serveOnce(int timeoutMs)
{
    if (!listener.isOpen())
        return false;
    std::vector<Conversation*> over;
    std::vector<pollfd> fds;
    // A server that does not accept leaves its listener alone: clients queue up in the backlog.
    fds.push_back({accepting ? listener.fd() : -1, POLLIN, 0});
    for (const auto& c : conversations) {
        const bool connected = !c->topic.isEmpty();
        if (connected && !floodData.isEmpty() && !flood(*c))
            over.push_back(c.get());
        short events = connected && !readingAfterConnect ? 0 : POLLIN;
        if (!c->outgoing.isEmpty())
            events |= POLLOUT;
        fds.push_back({c->socket.fd(), events, 0});
    }
    const int rc = ::poll(fds.data(), fds.size(), timeoutMs);
    if (rc <= 0 && over.empty())
        return true;

    // Conversations first (by index into the list polled), then new clients.
    for (size_t i = 1; i < fds.size(); ++i) {
        if ((fds[i].revents & ~POLLOUT) == 0 || !(fds[i].events & POLLIN))
            continue;
        Conversation& c = *conversations[i - 1];
        for (;;) {
            DdeFrame frame;
            const DdeSocket::Result result = c.socket.receive(frame, 0);
            if (result == DdeSocket::Result::Timeout)
                break;
            if (result != DdeSocket::Result::Frame) {
                emitEvent("closed");
                over.push_back(&c);
                break;
            }
            if (!handle(c, frame)) {
                over.push_back(&c);
                break;
            }
            // Once connected, a server that stops reading reads nothing more.
            if (!c.topic.isEmpty() && !readingAfterConnect)
                break;
        }
    }
    std::erase_if(conversations, [&](const std::unique_ptr<Conversation>& c) {
        return std::find(over.begin(), over.end(), c.get()) != over.end();
    });
    if (accepting && (fds[0].revents & POLLIN))
        accept();
    return true;
}
