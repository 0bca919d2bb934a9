// The timetable arithmetic of a run: row lookup, the column set point ramp and the refill volume.
#include "instrument/RunTimetable.h"
#include "records/CMethod.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// One row of the pump timetable: its time in minutes and the flows of pump 1 and pump 2, which
// addPumpRows spreads over three parallel columns.
struct PumpRow {
    float minutes;
    float flow1;
    float flow2;
};
struct ColumnRow {
    float minutes;
    float degrees;
};

// Builds a time column in the order given, unsorted and negative minutes included, with each text
// and value at the same index, so the lookups see exactly these rows.
TimetableColumn timesOf(const std::vector<float>& minutes)
{
    TimetableColumn column;
    for (float m : minutes) {
        column.texts << QString::number(m);
        column.values << m;
    }
    return column;
}

// Appends each row to the time, pump 1 and pump 2 columns together, so that index i names the same
// row in all three.
void addPumpRows(CMethod& method, const std::vector<PumpRow>& rows)
{
    for (const PumpRow& row : rows) {
        method.PumpTimeTT.texts << QString::number(row.minutes);
        method.PumpTimeTT.values << row.minutes;
        method.Pump1FlowTT.texts << QString::number(row.flow1);
        method.Pump1FlowTT.values << row.flow1;
        method.Pump2FlowTT.texts << QString::number(row.flow2);
        method.Pump2FlowTT.values << row.flow2;
    }
}

void addColumnRows(CMethod& method, const std::vector<ColumnRow>& rows)
{
    for (const ColumnRow& row : rows) {
        method.ColumnTimeTT.texts << QString::number(row.minutes);
        method.ColumnTimeTT.values << row.minutes;
        method.ColumnTempTT.texts << QString::number(row.degrees);
        method.ColumnTempTT.values << row.degrees;
    }
}
} // namespace

// The lookups take the elapsed second e and return a row index, or -1 for none. For unsorted rows
// at 5, 1 and 3 minutes, which are 300, 60 and 180 s, at 200 s the latest row at or before is
// index 2 (180 s) and the earliest row after is index 0 (300 s).
TEST(RunTimetable, RowLookupTakesWholeSecondsAndBreaksTiesByDirection)
{
    struct Case {
        const char* what;
        std::vector<float> minutes;
        qint64 e;
        int atOrBefore;
        int after;
    };
    const Case cases[] = {
        {"no rows", {}, 0, -1, -1},
        {"before the first row", {1.0f, 2.0f}, 59, -1, 0},
        {"exactly at a row", {1.0f, 2.0f}, 60, 0, 1},
        {"between rows", {1.0f, 2.0f}, 90, 0, 1},
        {"after the last row", {1.0f, 2.0f}, 500, 1, -1},
        // 0.999 min is 59.94 s: its whole second is 59.
        {"row time cut to whole seconds", {0.999f}, 59, 0, -1},
        // Rows at the same second: the later applies, the earlier comes next.
        {"equal times", {1.0f, 1.0f, 1.0f}, 60, 2, -1},
        {"equal times ahead", {1.0f, 1.0f}, 30, -1, 0},
        {"negative rows ignored", {-1.0f, 2.0f}, 30, -1, 1},
        {"unsorted rows", {5.0f, 1.0f, 3.0f}, 200, 2, 0},
        {"second zero", {0.0f}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        const TimetableColumn times = timesOf(c.minutes);
        EXPECT_EQ(FindTimetableRowAtOrBefore(times, c.e), c.atOrBefore) << c.what;
        EXPECT_EQ(FindTimetableRowAfter(times, c.e), c.after) << c.what;
    }
}

// For one row at (5 min, 30) and ColumnT 50, at 60 s the set point is 50 - 20 x 60 / 300 = 46 and
// still ramping. From 300 s on it holds 30 and the ramp is over.
TEST(RunTimetable, ColumnSetpointRampsFromRowToRowAndHoldsTheLast)
{
    struct Case {
        const char* what;
        float columnT;
        std::vector<ColumnRow> rows;
        qint64 e;
        float setpoint;
        bool ramping;
    };
    const Case cases[] = {
        {"no rows: the method's temperature", 45.0f, {}, 120, 45.0f, false},
        {"ramp (0, 40) to (10, 60) at the start", 50.0f, {{0, 40}, {10, 60}}, 0, 40.0f, true},
        {"ramp half way", 50.0f, {{0, 40}, {10, 60}}, 300, 50.0f, true},
        {"ramp end", 50.0f, {{0, 40}, {10, 60}}, 600, 60.0f, false},
        {"after the last row", 50.0f, {{0, 40}, {10, 60}}, 900, 60.0f, false},
        {"one row: from ColumnT at the signal", 50.0f, {{5, 30}}, 0, 50.0f, true},
        {"one row: a fifth of the way", 50.0f, {{5, 30}}, 60, 46.0f, true},
        {"one row: reached", 50.0f, {{5, 30}}, 300, 30.0f, false},
        {"one row: held", 50.0f, {{5, 30}}, 1000, 30.0f, false},
        {"a step: rows at the same time", 50.0f, {{2, 30}, {2, 70}}, 120, 70.0f, false},
        {"before a step", 50.0f, {{2, 30}, {2, 70}}, 60, 40.0f, true},
        // 0.51 min is 30.6 s: at second 30 the row is found, 0.6 s before its own time.
        {"rising from a row of no whole second: not below its rows", 50.0f, {{0.51f, 30}, {1, 75}}, 30, 30.0f, true},
        {"falling from a row of no whole second: not above its rows", 50.0f, {{0.51f, 75}, {1, 30}}, 30, 75.0f, true},
    };
    for (const Case& c : cases) {
        CMethod method;
        method.ColumnTValue = c.columnT;
        addColumnRows(method, c.rows);
        // Starts the flag at the opposite of the expected value, so a function that never writes
        // it fails.
        bool ramping = !c.ramping;
        EXPECT_FLOAT_EQ(GetColumnSetpointAt(method, c.e, ramping), c.setpoint) << c.what;
        EXPECT_EQ(ramping, c.ramping) << c.what;
    }
}

// The extra minutes go at the base flow. With no rows, 1.0 ml/min x (10 + 15) = 25 ml. A row at 5
// min that stops a 2.0 ml/min pump gives 2.0 x 5 + 2.0 x 1 = 12. Two rows give 1.0 x 2 + 0.5 x 4 +
// 2.0 x 4 = 12 ml. A pump index other than 0 or 1, or a run time of 0, gives 70 ml.
TEST(RunTimetable, RefillVolumeCoversOneRunPlusExtraMinutes)
{
    struct Case {
        const char* what;
        int pump;
        float flow1;
        float flow2;
        float runMinutes;
        std::vector<PumpRow> rows;
        float extraMinutes;
        float volume;
    };
    const Case cases[] = {
        {"no run time: a full syringe", 0, 1.0f, 1.0f, 0.0f, {{2, 0.5f, 0.5f}}, 15.0f, 70.0f},
        {"another pump index", 2, 1.0f, 1.0f, 10.0f, {}, 15.0f, 70.0f},
        {"negative pump index", -1, 1.0f, 1.0f, 10.0f, {}, 0.0f, 70.0f},
        {"no timetable, 15 extra minutes", 0, 1.0f, 0.0f, 10.0f, {}, 15.0f, 25.0f},
        {"no timetable, no extra", 1, 0.0f, 0.5f, 10.0f, {}, 0.0f, 5.0f},
        {"two rows", 0, 1.0f, 0.0f, 10.0f, {{2, 0.5f, 0.0f}, {6, 2.0f, 0.0f}}, 0.0f, 12.0f},
        {"two rows, pump 2 column", 1, 0.0f, 1.0f, 10.0f, {{2, 0.0f, 0.5f}, {6, 0.0f, 2.0f}}, 0.0f, 12.0f},
        // Base flow 0: 0 until minute 4, then 1 ml/min for 6 minutes, plus 3 ml for the line.
        {"base flow 0 with a pumping row", 0, 0.0f, 0.0f, 10.0f, {{4, 1.0f, 0.0f}}, 15.0f, 9.0f},
        {"base flow 0 and nothing pumped", 0, 0.0f, 0.0f, 10.0f, {}, 15.0f, 0.0f},
        // The segment up to a row beyond the run time counts; nothing after the run time.
        {"row beyond the run time", 0, 1.0f, 0.0f, 10.0f, {{12, 3.0f, 0.0f}}, 0.0f, 12.0f},
        {"a row that stops the pump", 0, 2.0f, 0.0f, 10.0f, {{5, 0.0f, 0.0f}}, 1.0f, 12.0f},
    };
    for (const Case& c : cases) {
        CMethod method;
        method.Pump1FlowValue = c.flow1;
        method.Pump2FlowValue = c.flow2;
        method.RuntimeValue = c.runMinutes;
        addPumpRows(method, c.rows);
        // The pump index picks the flow column: the pump-2 case puts the same flows in the second
        // column and gets the same 12 ml.
        EXPECT_FLOAT_EQ(RefillVolume(method, c.pump, c.extraMinutes), c.volume) << c.what;
    }
}
