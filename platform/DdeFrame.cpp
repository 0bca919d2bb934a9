// Encoding and decoding of the DDE stand-in's frames.
#include "platform/DdeFrame.h"

#include <QtEndian>

#include <algorithm>

namespace {
void appendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 readU32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

bool isKnownType(quint8 type)
{
    // The type values run without gaps from Connect to Ack, so this range check admits every enum
    // value and nothing else.
    return type >= DdeFrame::Connect && type <= DdeFrame::Ack;
}
}

QByteArray DdeFrame::number(quint32 value)
{
    QByteArray out;
    appendU32(out, value);
    return out;
}

bool DdeFrame::toNumber(const QByteArray& field, quint32& value)
{
    // Only a field of exactly four bytes is a number; any other size is refused, not cut down or
    // padded.
    if (field.size() != 4)
        return false;
    value = readU32(field.constData());
    return true;
}

QString DdeFrame::text(int index) const
{
    // A field the frame does not have reads as empty text.
    return index < fields.size() ? QString::fromUtf8(fields[index]) : QString();
}

QByteArray DdeFrame::encode() const
{
    QByteArray body;
    body.append(static_cast<char>(type));
    appendU32(body, transaction);
    for (const QByteArray& field : fields) {
        appendU32(body, static_cast<quint32>(field.size()));
        body.append(field);
    }
    QByteArray out;
    // The length prefix counts the type byte, the transaction and the fields but not itself: a
    // frame with no fields has length 5, and one field "ab" gives 5 + 4 + 2 = 11.
    appendU32(out, static_cast<quint32>(body.size()));
    out.append(body);
    return out;
}

qsizetype DdeFrame::bytesMissing(const QByteArray& buffer)
{
    if (buffer.size() < 4)
        return 4 - buffer.size();
    const quint32 length = readU32(buffer.constData());
    // An impossible length gives 0, the same as a whole frame, so nothing more is read for it and
    // takeFrom then reports it Malformed.
    if (length < 5 || length > MaxLength)
        return 0;
    return std::max<qsizetype>(0, 4 + qsizetype(length) - buffer.size());
}

DdeFrame::Parse DdeFrame::takeFrom(QByteArray& buffer, DdeFrame& frame)
{
    if (buffer.size() < 4)
        return Parse::Incomplete;
    const quint32 length = readU32(buffer.constData());
    if (length < 5 || length > MaxLength)
        return Parse::Malformed;
    if (static_cast<quint64>(buffer.size()) < 4ull + length)
        return Parse::Incomplete;

    const char* p = buffer.constData() + 4;
    const char* end = p + length;
    const quint8 type = static_cast<quint8>(*p++);
    if (!isKnownType(type))
        return Parse::Malformed;
    DdeFrame parsed;
    parsed.type = static_cast<Type>(type);
    parsed.transaction = readU32(p);
    p += 4;
    // Each field needs its 4-byte length and then that many bytes inside this frame's length; a
    // field that runs past the end is Malformed and is never read from the next frame's bytes.
    while (p < end) {
        if (end - p < 4)
            return Parse::Malformed;
        const quint32 size = readU32(p);
        p += 4;
        if (size > static_cast<quint32>(end - p))
            return Parse::Malformed;
        parsed.fields.append(QByteArray(p, static_cast<qsizetype>(size)));
        p += size;
    }
    // Bytes are removed and `frame` is set only on Complete; Incomplete and Malformed leave both
    // as they were.
    buffer.remove(0, 4 + static_cast<qsizetype>(length));
    frame = std::move(parsed);
    return Parse::Complete;
}
