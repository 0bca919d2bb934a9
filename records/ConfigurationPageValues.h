// What the six pages of the configuration dialog show and take: filled from the settings when the
// dialog is shown, copied back into them by Save. The dialog's widgets hold nothing else.
#pragma once

#include <QString>
#include <QStringList>

struct ConfigurationPageValues {
    QString instrumentLabel;
    QString reactorVolume;
    int refillChoice = 0;           // 0 Normal, 1 Slow
    int pressureChoice = 0;         // 0 psi, 1 bar
    int hplcTypeSelection = -1;     // row of the HPLC type list; -1 when nothing is selected
    int chemInstanceSelection = -1; // row of the ChemStation instance list; -1 when nothing is selected
    bool keepJournal = false;

    // The type list in the order of the HPLC type index, so that a row equals its eHPLCType.
    static const QStringList& hplcTypeNames();
    static const QStringList& chemInstanceNames();
    // The row equal to the text, ignoring case for the types and exactly for the instances; -1 for none.
    static int hplcTypeRow(const QString& type);
    static int chemInstanceRow(const QString& instance);

    // The HPLC page under the type row: the instance list and its label are shown for the two
    // software-synchronized systems; the note is empty (hidden) without a system or a selection.
    static bool showsChemInstance(int typeRow);
    static QString hplcNote(int typeRow);
};
