// Building the editor's sequence record and its save log line.
#include "editors/SequenceRecordBuilding.h"

#include "records/CSequence.h"

CSequence BuildSequenceRecord(const QString& name, const SequenceGridLines& lines)
{
    CSequence record;
    record.SequenceName = name;
    // Both lists grow together, so in the built record MethodNames[i] and RepeatTexts[i] belong to
    // grid line i.
    for (const SequenceGridLine& line : lines) {
        record.MethodNames << line.methodName;
        record.RepeatTexts << line.runs;
    }
    return record;
}

QString SaveSequenceLogLine(bool stored, const CSequence& record)
{
    // A stored sequence "S" with one line running M1 three times logs "#EditSequence:
    // SaveSequence(success): S||M1|3||".
    QString line = QStringLiteral("#EditSequence: SaveSequence(") + (stored ? "success" : "failed") + "): "
                   + record.SequenceName + "|";
    for (qsizetype i = 0; i < record.MethodNames.size(); ++i)
        line += "|" + record.MethodNames[i] + "|" + record.RepeatTexts.value(i) + "|";
    return line + "|";
}
