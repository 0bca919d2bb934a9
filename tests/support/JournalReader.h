// Reads a journal file back for assertions: its text with the numeric character references decoded,
// and the text of each entry's heading line in the order written.
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace JournalReader {

// Every "&#N;" turned back into its character (one UTF-16 unit each, as the journal writes them).
inline QString decodeReferences(const QString& text)
{
    static const QRegularExpression reference("&#(\\d+);");
    QString decoded;
    qsizetype last = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        decoded += text.mid(last, match.capturedStart() - last);
        decoded += QChar(match.captured(1).toInt());
        last = match.capturedEnd();
    }
    return decoded + text.mid(last);
}

// The whole file decoded; empty when it cannot be read.
inline QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeReferences(QString::fromLatin1(file.readAll()));
}

// The heading text of every entry, decoded. Operator texts are written as references, so a heading
// holds no markup of its own until it is decoded.
inline QStringList entries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression heading("<h3><i>[0-9:]+</i> ([^<]*)</h3>");
    QStringList texts;
    for (auto it = heading.globalMatch(QString::fromLatin1(file.readAll())); it.hasNext();)
        texts << decodeReferences(it.next().captured(1));
    return texts;
}

} // namespace JournalReader
