// The set-point limits of a method, judged on the record as the method store loads it: each limit on
// both sides, the first field beyond them in the editor's order, and numbers that are no numbers.
#include "StoreFixture.h"

#include "records/CMethod.h"
#include "records/CMethodRegistry.h"
#include "records/MethodLimits.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

struct MethodLimitsTest : StoreFixture {
    // The separator goes to the fixture, and `judged` passes `configuration.DecimalSeparator` on
    // to the check, so the comma subclass changes how flows are read and how their limits are
    // written in the refusal.
    explicit MethodLimitsTest(const QString& separator = ".") : StoreFixture(separator) {}

    // A method within every limit, with one pump row and one column row, changed by `edit`, stored
    // and loaded back; what the check finds beyond the limits.
    QString judged(const std::function<void(CMethod&)>& edit)
    {
        // Every default lies inside its limit: column 40 in 30..75, reactor 50 in 30..130, flows
        // 0.5 and 0.3 and timetable flows 0.4 and 0.2 in 0.05..1.5, timetable column 45. Any
        // refusal therefore comes from `edit` alone.
        CMethod method;
        method.MethodName = "M";
        method.ColumnT = "40";
        method.ReactorT = "50";
        method.Runtime = "10";
        method.EquilTime = "5";
        method.Pump1Flow = "0.5";
        method.Pump2Flow = "0.3";
        method.PumpTimeTT.texts << "1";
        method.Pump1FlowTT.texts << "0.4";
        method.Pump2FlowTT.texts << "0.2";
        method.ColumnTimeTT.texts << "2";
        method.ColumnTempTT.texts << "45";
        // The edit runs after the defaults, so it can overwrite any field or append further
        // timetable rows.
        edit(method);
        // The record goes through a store and a load, so the limits are judged on the values the
        // load parsed from the stored texts.
        CMethodRegistry store(env.services, configuration, journal);
        EXPECT_TRUE(store.StoreMethodRecord(method));
        CMethod loaded;
        // Only the name is set; the load fills in the rest, values included.
        loaded.MethodName = "M";
        EXPECT_TRUE(store.LoadMethodRecord(loaded));
        // An empty string means every set point lies within its limits.
        return FirstSetpointBeyondLimits(loaded, configuration.DecimalSeparator);
    }
};

// Refusal tails, each appended after `<field> is "<text>"; ` in the expected messages.
const QString Column = QString::fromUtf8("it should be between 30 and 75 °C.");
const QString Reactor = QString::fromUtf8("it should be between 30 and 130 °C.");
const QString Flow = "it should be 0 or between 0.05 and 1.5 ml/min.";

} // namespace

TEST_F(MethodLimitsTest, EachSetPointOnBothSidesOfItsLimits)
{
    struct Case {
        // A member pointer lets one table of cases drive any of the text fields.
        QString CMethod::* field;
        QString text;
        QString refusal; // empty: accepted
    };
    // Empty text is refused for a temperature, read as 0 below 30, but accepted for a flow, where
    // 0 is allowed. Any negative or tiny flow short of 0.05 is refused; the bounds 0.05 and 1.5
    // are inclusive.
    const Case cases[] = {
        {&CMethod::ColumnT, "30", ""},
        {&CMethod::ColumnT, "29", "Column Temperature is \"29\"; " + Column},
        {&CMethod::ColumnT, "29.9", "Column Temperature is \"29.9\"; " + Column},
        {&CMethod::ColumnT, "75", ""},
        {&CMethod::ColumnT, "75.1", "Column Temperature is \"75.1\"; " + Column},
        {&CMethod::ColumnT, "76", "Column Temperature is \"76\"; " + Column},
        {&CMethod::ColumnT, "250", "Column Temperature is \"250\"; " + Column},
        // What the store reads as 0.
        {&CMethod::ColumnT, "", "Column Temperature is \"\"; " + Column},
        {&CMethod::ColumnT, "hot", "Column Temperature is \"hot\"; " + Column},
        {&CMethod::ReactorT, "30", ""},
        {&CMethod::ReactorT, "29", "Reactor Temperature is \"29\"; " + Reactor},
        {&CMethod::ReactorT, "130", ""},
        {&CMethod::ReactorT, "131", "Reactor Temperature is \"131\"; " + Reactor},
        {&CMethod::ReactorT, "400", "Reactor Temperature is \"400\"; " + Reactor},
        // Beyond a float: the store reads it as infinite.
        {&CMethod::ReactorT, "1e39", "Reactor Temperature is \"1e39\"; " + Reactor},
        {&CMethod::Pump1Flow, "0", ""},
        {&CMethod::Pump1Flow, "", ""},
        {&CMethod::Pump1Flow, "0.01", "Pump1 flow rate is \"0.01\"; " + Flow},
        {&CMethod::Pump1Flow, "0.049", "Pump1 flow rate is \"0.049\"; " + Flow},
        {&CMethod::Pump1Flow, "0.05", ""},
        {&CMethod::Pump1Flow, "1.5", ""},
        {&CMethod::Pump1Flow, "1.501", "Pump1 flow rate is \"1.501\"; " + Flow},
        {&CMethod::Pump1Flow, "9.5", "Pump1 flow rate is \"9.5\"; " + Flow},
        {&CMethod::Pump1Flow, "-0.5", "Pump1 flow rate is \"-0.5\"; " + Flow},
        {&CMethod::Pump2Flow, "1.5", ""},
        {&CMethod::Pump2Flow, "1.6", "Pump2 flow rate is \"1.6\"; " + Flow},
        {&CMethod::Pump2Flow, "0.05", ""},
        {&CMethod::Pump2Flow, "0.04", "Pump2 flow rate is \"0.04\"; " + Flow},
    };
    // The streamed text names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(judged([&](CMethod& m) { m.*c.field = c.text; }), c.refusal) << qPrintable(c.text);
}

TEST_F(MethodLimitsTest, TimetableRowsOnBothSidesOfTheirLimitsNamedByLine)
{
    // Timetable cases are addressed by column, whose `texts` list holds one cell per row.
    struct Case {
        TimetableColumn CMethod::* column;
        QString text;
        QString refusal;
    };
    const Case cases[] = {
        {&CMethod::Pump1FlowTT, "1.5", ""},
        {&CMethod::Pump1FlowTT, "1.51", "Pumps Timetable, line 2: Pump1 flow rate is \"1.51\"; " + Flow},
        {&CMethod::Pump1FlowTT, "0", ""},
        {&CMethod::Pump1FlowTT, "0.049", "Pumps Timetable, line 2: Pump1 flow rate is \"0.049\"; " + Flow},
        {&CMethod::Pump2FlowTT, "0.05", ""},
        {&CMethod::Pump2FlowTT, "9.5", "Pumps Timetable, line 2: Pump2 flow rate is \"9.5\"; " + Flow},
        {&CMethod::ColumnTempTT, "75", ""},
        {&CMethod::ColumnTempTT, "76", "Column Timetable, line 2: Column Temperature is \"76\"; " + Column},
        {&CMethod::ColumnTempTT, "30", ""},
        {&CMethod::ColumnTempTT, "29", "Column Timetable, line 2: Column Temperature is \"29\"; " + Column},
        {&CMethod::ColumnTempTT, "200", "Column Timetable, line 2: Column Temperature is \"200\"; " + Column},
        // An empty temperature cell is 0 degrees.
        {&CMethod::ColumnTempTT, "", "Column Timetable, line 2: Column Temperature is \"\"; " + Column},
    };
    for (const Case& c : cases) {
        const QString refusal = judged([&](CMethod& m) {
            // A second row of the table, its other cells within the limits.
            const bool pumps = c.column != &CMethod::ColumnTempTT;
            if (pumps) {
                m.PumpTimeTT.texts << "3";
                m.Pump1FlowTT.texts << "0.5";
                m.Pump2FlowTT.texts << "0.5";
            } else {
                m.ColumnTimeTT.texts << "4";
                m.ColumnTempTT.texts << "50";
            }
            (m.*c.column).texts.last() = c.text;
        });
        EXPECT_EQ(refusal, c.refusal) << qPrintable(c.text);
    }
}

TEST_F(MethodLimitsTest, TheFirstFieldBeyondTheLimitsIsNamedInTheEditorsOrder)
{
    using Edit = std::function<void(CMethod&)>;
    // Pushes every judged set point and the one row of each timetable beyond its limits.
    const Edit everythingBeyond = [](CMethod& m) {
        m.ColumnT = "250";
        m.ReactorT = "400";
        m.Pump1Flow = "9.5";
        m.Pump2Flow = "9.5";
        m.Pump1FlowTT.texts.last() = "9.5";
        m.Pump2FlowTT.texts.last() = "9.5";
        m.ColumnTempTT.texts.last() = "200";
    };
    // Each step brings one more field back within the limits; the next field beyond them is named.
    const std::pair<Edit, QString> steps[] = {
        {[](CMethod&) {}, "Column Temperature is \"250\"; " + Column},
        {[](CMethod& m) { m.ColumnT = "40"; }, "Reactor Temperature is \"400\"; " + Reactor},
        {[](CMethod& m) { m.ReactorT = "50"; }, "Pump1 flow rate is \"9.5\"; " + Flow},
        {[](CMethod& m) { m.Pump1Flow = "0.5"; }, "Pump2 flow rate is \"9.5\"; " + Flow},
        {[](CMethod& m) { m.Pump2Flow = "0.5"; }, "Pumps Timetable, line 1: Pump1 flow rate is \"9.5\"; " + Flow},
        {[](CMethod& m) { m.Pump1FlowTT.texts.last() = "0.5"; },
         "Pumps Timetable, line 1: Pump2 flow rate is \"9.5\"; " + Flow},
        {[](CMethod& m) { m.Pump2FlowTT.texts.last() = "0.5"; },
         "Column Timetable, line 1: Column Temperature is \"200\"; " + Column},
        {[](CMethod& m) { m.ColumnTempTT.texts.last() = "45"; }, ""},
    };
    // Edits pile up: the first breaks everything and each step restores one more field, so each
    // `judged` call sees every edit so far, in order.
    std::vector<Edit> edits {everythingBeyond};
    for (const auto& [fix, named] : steps) {
        edits.push_back(fix);
        // The expected names give the check's order: column, reactor, pump 1, pump 2, then the
        // pump table's flows in row order, then the column table.
        EXPECT_EQ(judged([&](CMethod& m) {
                      for (const Edit& edit : edits)
                          edit(m);
                  }),
                  named);
    }
}

// A plain test with no fixture: the range predicates are called directly on doubles.
TEST(MethodLimits, ValuesThatAreNoNumbersLieWithinNoLimit)
{
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(ColumnTemperatureInRange(value));
        EXPECT_FALSE(ReactorTemperatureInRange(value));
        EXPECT_FALSE(FlowInRange(value));
    }
    // Called on a record never stored: only the value fields are set, so the refusal quotes the
    // still-empty `ReactorT` text while judging `ReactorTValue`.
    CMethod method;
    // 40 is inside the column limits, which makes the reactor the first field found beyond them.
    method.ColumnTValue = 40;
    method.ReactorTValue = std::nanf("");
    EXPECT_EQ(FirstSetpointBeyondLimits(method, "."), "Reactor Temperature is \"\"; " + Reactor);
}

namespace {
// Reruns `judged` with a comma as the separator.
struct MethodLimitsWithComma : MethodLimitsTest {
    MethodLimitsWithComma() : MethodLimitsTest(",") {}
};
} // namespace

TEST_F(MethodLimitsWithComma, FlowsAreReadAndShownWithTheUsersSeparator)
{
    // "1,5" is the upper bound, "1,6" is refused with its limits shown in commas, and "0,05" is
    // the lower bound.
    EXPECT_EQ(judged([](CMethod& m) { m.Pump1Flow = "1,5"; }), "");
    EXPECT_EQ(judged([](CMethod& m) { m.Pump1Flow = "1,6"; }),
              "Pump1 flow rate is \"1,6\"; it should be 0 or between 0,05 and 1,5 ml/min.");
    EXPECT_EQ(judged([](CMethod& m) { m.Pump1Flow = "0,05"; }), "");
}
