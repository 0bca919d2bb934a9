// The method editor's values and the record they make.
#include "editors/MethodEditorValues.h"

// Maps each settings-page field to the CMethod text member that stores it, so building and loading
// a record can both walk the fields by index instead of naming the ten members twice.
QString CMethod::* methodFieldMember(MethodField field)
{
    switch (field) {
    case MethodField::Runtime:
        return &CMethod::Runtime;
    case MethodField::EquilTime:
        return &CMethod::EquilTime;
    case MethodField::ColumnT:
        return &CMethod::ColumnT;
    case MethodField::ColumnD:
        return &CMethod::ColumnD;
    case MethodField::ReactorT:
        return &CMethod::ReactorT;
    case MethodField::ReactorV:
        return &CMethod::ReactorV;
    case MethodField::Pump1Flow:
        return &CMethod::Pump1Flow;
    case MethodField::Reagent1D:
        return &CMethod::Reagent1D;
    case MethodField::Pump2Flow:
        return &CMethod::Pump2Flow;
    case MethodField::Reagent2D:
        return &CMethod::Reagent2D;
    }
    // Reached only by a value outside the ten enumerators, such as a cast from 10; it yields the
    // Runtime member rather than a null member pointer.
    return &CMethod::Runtime;
}

CMethod BuildMethodRecord(const QString& name, const MethodEditorValues& values)
{
    CMethod record;
    record.MethodName = name;
    // Casting 0 to MethodFieldCount - 1 reaches every enumerator because they run 0 to 9 in
    // declaration order; adding a field means changing the enum and the count together.
    for (int i = 0; i < MethodFieldCount; ++i) {
        const auto field = static_cast<MethodField>(i);
        record.*methodFieldMember(field) = values[field];
    }
    record.flushMethod = values.flushMethod;
    // The editor values hold no power-cooling flag, so a record loaded through EditorValuesOf and
    // built again here comes back with the flag cleared.
    record.powerCoolingMethod = false;
    // Each row adds exactly one entry to each of its lists, with missing cells as empty texts, so
    // the lists stay the same length; row {"5"} gives time "5", P1 "" and P2 "".
    for (const QStringList& row : values.pumpRows) {
        record.PumpTimeTT.texts << row.value(0);
        record.Pump1FlowTT.texts << row.value(1);
        record.Pump2FlowTT.texts << row.value(2);
    }
    for (const QStringList& row : values.columnRows) {
        record.ColumnTimeTT.texts << row.value(0);
        record.ColumnTempTT.texts << row.value(1);
    }
    return record;
}

MethodEditorValues EditorValuesOf(const CMethod& record)
{
    MethodEditorValues values;
    for (int i = 0; i < MethodFieldCount; ++i) {
        const auto field = static_cast<MethodField>(i);
        values[field] = record.*methodFieldMember(field);
    }
    values.flushMethod = record.flushMethod;
    // The time list decides the row count; the flow lists are read with value(i), so with 3 times
    // and only 2 P1 entries row 3 shows an empty P1, and flow entries beyond the last time are
    // left out.
    for (qsizetype i = 0; i < record.PumpTimeTT.texts.size(); ++i)
        values.pumpRows << QStringList {record.PumpTimeTT.texts[i], record.Pump1FlowTT.texts.value(i),
                                        record.Pump2FlowTT.texts.value(i)};
    for (qsizetype i = 0; i < record.ColumnTimeTT.texts.size(); ++i)
        values.columnRows << QStringList {record.ColumnTimeTT.texts[i], record.ColumnTempTT.texts.value(i)};
    return values;
}

QString SaveMethodLogLine(bool succeeded, const CMethod& record)
{
    // Built by concatenation: the texts are the operator's and may hold anything, "%" included.
    QString line = QStringLiteral("#EditMethods: SaveMethod(") + (succeeded ? "success" : "failed") + "): "
                   + record.MethodName + "|";
    line += "RunTime " + record.Runtime + "|Equil " + record.EquilTime + "|P1 " + record.Pump1Flow + "|P2 "
            + record.Pump2Flow + "|Col T " + record.ColumnT + "|Col D " + record.ColumnD + "|Reactor T "
            + record.ReactorT + "|Reactor D " + record.ReactorV + "|Reagent1 " + record.Reagent1D + "|Reagent2 "
            + record.Reagent2D + "|flush:" + (record.flushMethod ? "1" : "0") + "|";
    // The settings part already ends in "|", so this yields "||flow rate TT|"; each pump row then
    // adds "|time|P1|P2|", for example "|1|0.5|0.3|".
    line += "|flow rate TT|";
    for (qsizetype i = 0; i < record.PumpTimeTT.texts.size(); ++i)
        line += "|" + record.PumpTimeTT.texts[i] + "|" + record.Pump1FlowTT.texts.value(i) + "|"
                + record.Pump2FlowTT.texts.value(i) + "|";
    line += "|Col Temp TT|";
    for (qsizetype i = 0; i < record.ColumnTimeTT.texts.size(); ++i)
        line += "|" + record.ColumnTimeTT.texts[i] + "|" + record.ColumnTempTT.texts.value(i) + "|";
    return line + "|";
}
