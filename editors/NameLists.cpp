// Name lists of the editors.
#include "editors/NameLists.h"

#include <QCollator>

#include <algorithm>

bool existsCI(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

int rowEqualCI(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int selectPrefixCI(const QStringList& names, const QString& name)
{
    if (const int row = rowEqualCI(names, name); row >= 0)
        return row;
    // Reached only when no row matches whole. An empty `name` then selects row 0 of any non-empty
    // list, because every text begins with the empty text.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].startsWith(name, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

QStringList sortedForListBox(QStringList names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable so that names which collate equal, such as "m1" and "M1", keep the order
    // they came in.
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}
