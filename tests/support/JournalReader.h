// The entries of a journal file, each heading's text decoded, in the order written; for assertions on
// which entries a component wrote and how often.
#pragma once

#include "support/JournalText.h"

#include <QRegularExpression>
#include <QStringList>

// The texts may span lines; they must hold no "<" of their own, which the entries under test never do.
inline QStringList journalEntries(const QString& path)
{
    static const QRegularExpression heading("<h3><i>[0-9:]+</i> ([^<]*)</h3>");
    QStringList texts;
    for (auto it = heading.globalMatch(decodedJournalText(path)); it.hasNext();)
        texts << it.next().captured(1);
    return texts;
}
