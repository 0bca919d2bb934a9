// The method datasheet.
#include "editors/ui/CMethodDatasheet.h"

#include "records/CMethod.h"

// Titles the print job with the method's name and hands drawPage to PrintPage as the body of the
// page; the result is whatever PrintPage returns.
bool CMethodDatasheet::PrintMethodDatasheet(const CMethod& method)
{
    return PrintPage(QString("%1 Method datasheet").arg(method.MethodName), [&] { drawPage(method); });
}

void CMethodDatasheet::drawPage(const CMethod& method)
{
    PrintRecordHead("Method Name", method.MethodName);
    position.y = PrintText(position, "Initial Values", normalFont);

    // The ten settings go in column 1 of the position and the column goes back to 0 once they are
    // printed, so the timetable headings start at the left again.
    position.column = 1;
    // Each pair holds a reference to the method's own string, so every value is printed exactly as
    // it was typed, with no conversion or unit check.
    const std::pair<const char*, const QString&> settings[] = {
        {"Runtime, min", method.Runtime},
        {"Equilibration Time, min", method.EquilTime},
        {"Column Temp, \u00B0C", method.ColumnT},
        {"Column Type", method.ColumnD},
        {"Reactor Temp, \u00B0C", method.ReactorT},
        {"Reactor Volume, ml", method.ReactorV},
        {"Pump1 Rate, ml/min", method.Pump1Flow},
        {"Reagent 1", method.Reagent1D},
        {"Pump2 Rate, ml/min", method.Pump2Flow},
        {"Reagent 2", method.Reagent2D},
    };
    for (const auto& [label, value] : settings)
        position.y = PrintLabelValue(position, QString::fromUtf8(label), value);
    position.y += 8;
    position.column = 0;

    position.y = PrintText(position, "Pump Time Table", normalFont);
    // Both timetables are indented to x = 20, because nothing resets x before the column table.
    position.x = 20;
    position.y = PrintMethodTimetable(position, method.PumpTimeTT.texts, method.Pump1FlowTT.texts,
                                      method.Pump2FlowTT.texts);
    position.y += 8;
    position.y = PrintText(position, "Column Time Table", normalFont);
    position.y = PrintColumnTimetable(position, method.ColumnTimeTT.texts, method.ColumnTempTT.texts);
}

int CMethodDatasheet::PrintMethodTimetable(const PrintItem& at, const QStringList& times,
                                           const QStringList& pump1Flows, const QStringList& pump2Flows)
{
    // Each table column is a heading, a width and its list of cell texts; the time column is
    // narrower, 40 against 50.
    return PrintTable(at, {{"Time, min", 40, times}, {"Pump1, ml/min", 50, pump1Flows}, {"Pump2, ml/min", 50, pump2Flows}});
}

int CMethodDatasheet::PrintColumnTimetable(const PrintItem& at, const QStringList& times,
                                           const QStringList& temperatures)
{
    return PrintTable(at, {{"Time, min", 40, times}, {QString::fromUtf8("Temp, \u00B0C"), 50, temperatures}});
}
