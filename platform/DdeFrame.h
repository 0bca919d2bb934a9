// One message of the DDE stand-in's conversation. On the socket a frame is a little-endian u32 length
// of what follows, a u8 type, a u32 transaction number and the fields, each a u32 length and its bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct DdeFrame {
    enum Type : quint8 {
        Connect = 1,    // client: service, topic
        ConnectAck = 2, // server: the topic is served
        Refuse = 3,     // server: the connect or the request is refused
        Request = 4,    // client: format (u32), item
        Data = 5,       // server: format (u32), bytes
        Terminate = 6,  // either side: the conversation ends
        Advise = 7,     // server: format (u32), item, bytes, without a request
        Ack = 8,        // client: an advise was taken
    };

    // Frames longer than this are not ours: the conversation is ended, nothing is allocated for them.
    static constexpr quint32 MaxLength = 1u << 20;

    Type type = Terminate;
    quint32 transaction = 0;
    QList<QByteArray> fields;

    QByteArray encode() const;

    enum class Parse { Complete, Incomplete, Malformed };
    // Takes one frame from the front of `buffer` when it is there whole, removing its bytes.
    static Parse takeFrom(QByteArray& buffer, DdeFrame& frame);
    // How many more bytes the frame at the front of `buffer` needs to be whole; 0 when it is whole or
    // its length already shows it is not ours.
    static qsizetype bytesMissing(const QByteArray& buffer);

    // Field helpers: a text travels as UTF-8, a number as a little-endian u32.
    static QByteArray number(quint32 value);
    static bool toNumber(const QByteArray& field, quint32& value);
    QString text(int index) const;
};
