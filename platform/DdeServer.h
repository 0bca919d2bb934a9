// The server side of the DDE stand-in: serves one service name from its socket file, accepts the
// topics its owner accepts and answers requests through its owner's handler. Single-threaded: the
// owner calls serveOnce in its loop. The program itself never serves; the test data system does.
#pragma once

#include "platform/DdeDirectory.h"
#include "platform/DdeSocket.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DdeServer {
public:
    struct Handlers {
        std::function<bool(const QString& topic)> acceptTopic;
        // The answer to a request; nothing refuses it.
        std::function<std::optional<QByteArray>(const QString& topic, const QString& item, quint32 format,
                                                quint32 transaction)>
            answer;
        // What happened, one word and details: "connected", "refused", "answered 3", "dropped",
        // "terminated", "closed", "acked", "foreign".
        std::function<void(const QString& event)> event;
    };

    DdeServer(DdeDirectory directory, Handlers handlers);
    ~DdeServer();
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // Creates the folder and the socket file. A stale file left by a server that died is replaced;
    // a live server of the same name is not. False with a reason.
    bool listen(const QString& service, QString& problem);
    // Ends every conversation and removes the socket file.
    void close();

    // Waits at most `timeoutMs` for a client or a frame and handles what came. False when not listening.
    bool serveOnce(int timeoutMs);

    // After this many answers a conversation is closed from this side, without a word (0: never).
    int dropAfterAnswers = 0;
    // Sent as advise data right after a connect is accepted (nothing when empty).
    QByteArray adviseData;
    // Clients that may wait to be accepted; set before listen.
    int backlog = 16;
    // A server gone wrong, for the tests: one that takes no more clients (they wait in the backlog,
    // and once it is full a connect fails), one that reads nothing after a conversation's connect, and
    // one that sends advise data without pause to every conversation once it is connected (and answers
    // no request).
    bool accepting = true;
    bool readingAfterConnect = true;
    QByteArray floodData;

    int conversationCount() const { return static_cast<int>(conversations.size()); }

private:
    struct Conversation {
        DdeSocket socket;
        QString topic;
        int answers = 0;
        QByteArray outgoing; // flood bytes the client has not taken yet
    };
    // Keeps a flooded conversation's socket full; false when the client is gone.
    bool flood(Conversation& conversation);
    void accept();
    // False when the conversation is over.
    bool handle(Conversation& conversation, const DdeFrame& frame);
    void emitEvent(const QString& text) const;

    DdeDirectory folder;
    Handlers handlers;
    DdeSocket listener;
    QString socketFile;
    std::vector<std::unique_ptr<Conversation>> conversations;
};
