// The sequence datasheet.
#include "editors/ui/CSequenceDatasheet.h"

#include "records/CSequence.h"

// Prints a sequence's datasheet: PrintSequenceDatasheet hands drawPage to PrintPage, which draws
// the record head, a "Methods" heading and a two-column table of method names and their runs.
bool CSequenceDatasheet::PrintSequenceDatasheet(const CSequence& sequence)
{
    return PrintPage(QString("%1 Sequence datasheet").arg(sequence.SequenceName), [&] { drawPage(sequence); });
}

void CSequenceDatasheet::drawPage(const CSequence& sequence)
{
    PrintRecordHead("Sequence Name", sequence.SequenceName);
    // Leaves one empty 8-unit line between the record head and the heading.
    position.y += 8;
    position.column = 0;
    position.y = PrintText(position, "Methods", normalFont);
    // The table starts at x = 20, the left edge PrintPage begins at.
    position.x = 20;
    position.y = PrintSequenceMethods(position, sequence.MethodNames, sequence.RepeatTexts);
}

int CSequenceDatasheet::PrintSequenceMethods(const PrintItem& at, const QStringList& methodNames,
                                             const QStringList& repeats)
{
    return PrintTable(at, {{"Method Name", 100, methodNames}, {"Times", 40, repeats}});
}
