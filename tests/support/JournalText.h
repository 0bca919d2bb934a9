// A journal file's text with its numeric character references decoded, for assertions on journal lines.
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

inline QString decodedJournalText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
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
