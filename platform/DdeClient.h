// The client side of the DDE stand-in: one conversation with a server found by its service name, text
// requests with a bounded wait, and a callback for what the server does on its own (ending the
// conversation, advise data), delivered on the caller's thread inside the client's calls. No call holds
// the thread past its deadline, however the server behaves.
#pragma once

#include "platform/DdeDeadline.h"
#include "platform/DdeDirectory.h"
#include "platform/DdeSocket.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <deque>

#include <sys/types.h>

class DdeClient {
public:
    // What the callback is told about.
    enum class Event {
        Disconnect, // the server ended the conversation or went away
        AdviseData, // the server sent data without a request; a nonzero answer acknowledges it
    };
    using Callback = std::function<int(Event)>;
    // Decides whether a server running under `uid` may be talked to.
    using PeerCheck = std::function<bool(uid_t uid)>;

    static constexpr quint32 TextFormat = 1; // 8-bit text, as the clipboard's text format
    static constexpr int DefaultTimeoutMs = 250;

    explicit DdeClient(DdeDirectory directory = DdeDirectory::fromEnvironment());
    ~DdeClient();
    DdeClient(const DdeClient&) = delete;
    DdeClient& operator=(const DdeClient&) = delete;

    // Registers as a client with its callback. Calling it again replaces the callback.
    bool initialize(Callback callback);
    // Ends any conversation without calling back and forgets the callback.
    void uninitialize();
    bool isInitialized() const { return initialized; }

    // Opens the conversation; false with `lastError` set (NoConversation when nobody serves the name
    // and topic, a server of another user included, when the server takes no more clients, or when the
    // socket folder is another user's or others can write it). A conversation already open is ended
    // first.
    bool connect(const QString& service, const QString& topic, int timeoutMs = DefaultTimeoutMs);
    bool connect(const QString& service, const QString& topic, const DdeDeadline& deadline);
    // Ends the conversation from this side; true when one was open.
    bool disconnect();
    bool isConnected() const { return socket.isOpen(); }

    // Asks for `item` in `format` and waits at most `timeoutMs` for the answer. Nothing on failure,
    // with `lastError` set. A request the server does not answer in time (DataTimeout) ends the
    // conversation, without a callback: a server that stopped answering or reading is talked to anew
    // at the next connect, and an answer that comes late can never be taken for a later request's.
    std::optional<QByteArray> request(const QString& item, quint32 format = TextFormat,
                                      int timeoutMs = DefaultTimeoutMs);
    std::optional<QByteArray> request(const QString& item, quint32 format, const DdeDeadline& deadline);

    // Handles what the server sent without being asked, without waiting and at most until the
    // deadline (a server that keeps sending is left for the next call; advise data that cannot be
    // handled in time is not taken): a closed conversation is reported through the callback as a
    // disconnect. The program calls it where a message loop would
    // have delivered the same news.
    void processEvents();
    void processEvents(const DdeDeadline& deadline);

    int lastError() const { return error; }
    void setPeerCheck(PeerCheck check) { peerCheck = std::move(check); }
    const DdeDirectory& directory() const { return folder; }

    // The check used unless another is set: the server runs under this process's user.
    static bool sameUser(uid_t uid);

private:
    enum class Handled { Kept, Other, Ended };
    Handled handleUnasked(const DdeFrame& frame);
    void endConversation();
    void deliverEvents(const DdeDeadline& deadline);
    // A courtesy to the server that must not wait: closing the socket tells it as well.
    void sendTerminate();

    DdeDirectory folder;
    DdeSocket socket;
    Callback callback;
    PeerCheck peerCheck = &DdeClient::sameUser;
    bool initialized = false;
    int error = 0;
    quint32 nextTransaction = 1;
    std::deque<Event> pending;
};
