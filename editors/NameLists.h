// Lists of method and sequence names as the editors show them: names are compared without regard to
// case, and sorted lists sort case-insensitively in the user's collation, as the registry's own order
// does not.
#pragma once

#include <QString>
#include <QStringList>

// True when a name of the list equals `name` apart from case.
bool existsCI(const QStringList& names, const QString& name);

// The first row, in list order, equal to `name` apart from case; -1 when none is.
int rowEqualCI(const QStringList& names, const QString& name);

// The row to select for `name`: the first row, in list order, equal to it apart from case; failing
// that, the first row that begins with it apart from case; -1 when none does. The exact match comes
// first so that "M1" selects "M1" and not an "M10" listed before it.
int selectPrefixCI(const QStringList& names, const QString& name);

// The names in the order of a sorted list box: case-insensitive collation of the default locale
// (QLocale()); names that collate equal keep their order. Leave the widget's own sorting off.
QStringList sortedForListBox(QStringList names);
