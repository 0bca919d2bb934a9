// The configuration pages' lists and the HPLC note.
#include "records/ConfigurationPageValues.h"

const QStringList& ConfigurationPageValues::hplcTypeNames()
{
    // This order is the row number that hplcTypeRow returns and the dialog stores;
    // showsChemInstance and hplcNote test rows by number, so reordering changes their results.
    static const QStringList names {"Agilent ChemStation", "Agilent OpenLab", "Varian StarWS", "PE TotalChrom",
                                    "Waters",              "Other",           "No Connection to HPLC"};
    return names;
}

const QStringList& ConfigurationPageValues::chemInstanceNames()
{
    static const QStringList names {"1", "2", "3", "4"};
    return names;
}

int ConfigurationPageValues::hplcTypeRow(const QString& type)
{
    const QStringList& names = hplcTypeNames();
    // The match ignores case, so a stored "waters" still selects row 4; an unknown text gives -1.
    for (int row = 0; row < names.size(); ++row)
        if (names[row].compare(type, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

int ConfigurationPageValues::chemInstanceRow(const QString& instance)
{
    return int(chemInstanceNames().indexOf(instance));
}

bool ConfigurationPageValues::showsChemInstance(int typeRow)
{
    return typeRow == 0 || typeRow == 1;
}

QString ConfigurationPageValues::hplcNote(int typeRow)
{
    if (showsChemInstance(typeRow))
        return "Will be using Software Synchronization.";
    // Rows 2 to 5 get the relay note; row 6 and -1 fall through to the empty note.
    if (typeRow >= 2 && typeRow <= 5)
        return "Will be using relays.";
    return QString();
}
