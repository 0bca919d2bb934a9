// A method that changes in the store after a good Enable, on the whole program and the simulated
// instrument: Refill Both loads it again (the new volume, or the box that refuses it), a sequence that
// reaches a line whose method is now beyond the limits says why when it stops, once, and Method -> Print
// of a method the engine refused prints what the store holds.
#include "ConsoleRig.h"

#include "console/MenuId.h"
#include "editors/DatasheetPrinter.h"
#include "records/CMethodRegistry.h"
#include "sim/SimProtocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QString refusal(const QString& method)
{
    return QString::fromUtf8("Method \"%1\" can't be run: Column Temperature is \"250\"; it should be between 30 "
                             "and 75 °C.\n\nPlease, correct the method in the method editor (Method -> "
                             "Edit/Delete).")
        .arg(method);
}

// Another program writes the method anew: one minute at `pump1Flow` and 0.3 ml/min, the column at
// `columnT`.
bool rewriteMethod(ConsoleRig& rig, const QString& name, const QString& columnT, const QString& pump1Flow)
{
    return rig.storeMethod(name, "1", "0", pump1Flow, "0.3", columnT);
}

// The heater set points the instrument got, as "COLUMN 30.000000".
QStringList columnSetpoints(ConsoleRig& rig)
{
    QStringList out;
    for (const QString& line : rig.commands()) {
        if (line.startsWith("SET_TEMPERATURE_CTL COLUMN"))
            out << line.mid(line.indexOf(" at ") + 4);
    }
    return out;
}

// Keeps the texts of each method handed to it.
class TextsPrinter final : public DatasheetPrinter {
public:
    bool PrintMethodDatasheet(const CMethod& method) override
    {
        printed.push_back({method.MethodName, method.ColumnT, method.ReactorT, method.Pump1Flow});
        return true;
    }
    bool PrintSequenceDatasheet(const CSequence&) override { return true; }
    std::vector<QStringList> printed;
};

} // namespace

TEST(MethodChangedInTheStore, RefillBothLoadsTheMethodAgain)
{
    struct Case {
        const char* what;
        QString columnT;
        QString pump1Flow;
        bool refused;
        double volumes[2]; // ml in each syringe after the refill
    };
    // One minute and a quarter of an hour: 16 x 1.0 and 16 x 0.3; a refused method fills the syringes full.
    const Case cases[] = {
        {"another flow", "30", "1.0", false, {16.0, 4.8}},
        {"a set point beyond the limits", "250", "0.5", true, {70.0, 70.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleRig rig;
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(rig.storeMethod("M", "1", "0", "0.5", "0.3"));
        ASSERT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
        ASSERT_TRUE(rig.program().SetDefaultSequence("S"));
        ASSERT_TRUE(rig.frame().bEnableInstrument(true));
        ASSERT_TRUE(rewriteMethod(rig, "M", c.columnT, c.pump1Flow));
        rig.sim().pump(0).setVolume(0.0);
        rig.sim().pump(1).setVolume(0.0);
        rig.ticks(2);
        rig.clearCommands();

        rig.boxes().expect("You requested the Refill Pumps procedure.", MbAnswer::Yes);
        if (c.refused)
            rig.boxes().expect(refusal("M"), MbAnswer::Ok);
        rig.program().OnCommand(MenuId::RefillBoth);
        ASSERT_TRUE(rig.runUntilMode(omReady, 900));
        EXPECT_EQ(rig.boxes().pending(), 0);
        for (int p = 0; p < 2; ++p)
            EXPECT_NEAR(rig.sim().pump(p).volume(), c.volumes[p], 1e-4) << "pump " << p + 1;
        // The refused method's column set point never goes out; the good one's stays.
        EXPECT_EQ(columnSetpoints(rig).filter("250"), QStringList());
        EXPECT_DOUBLE_EQ(rig.sim().heater(SimProtocol::ColumnHeater).setpoint(), 30.0);
    }
}

namespace {
// A sequence of two lines whose second method goes beyond the limits after a good Enable; it runs its
// first line and stops at the start of the second.
struct RefusedLine : ::testing::Test {
    RefusedLine()
    {
        EXPECT_TRUE(rig.startConnected());
        EXPECT_TRUE(rig.storeMethod("First", "1"));
        EXPECT_TRUE(rig.storeMethod("Second", "1"));
        EXPECT_TRUE(rig.storeSequence("S", {{"First", "1"}, {"Second", "1"}}));
        EXPECT_TRUE(rig.program().SetDefaultSequence("S"));
        EXPECT_TRUE(rig.frame().bEnableInstrument(true));
        EXPECT_TRUE(rewriteMethod(rig, "Second", "250", "0.5"));
    }
    void runToTheStop()
    {
        rig.frame().StartSequence();
        ASSERT_EQ(rig.frame().eOperatoinMode, omSequenceRun);
        ASSERT_TRUE(rig.runUntilMode(omReady, 3600));
        EXPECT_EQ(rig.engine().iRunsDone, 1);
        EXPECT_EQ(rig.screen().bannerText, "SEQUENCE STOPPED ON ERROR");
    }
    int boxesWith(const QString& text) const
    {
        int n = 0;
        for (const MessageBoxRequest& box : rig.env.messageBoxes.shown())
            n += box.text == text ? 1 : 0;
        return n;
    }

    ConsoleRig rig;
};
} // namespace

TEST_F(RefusedLine, TheStopSaysWhyTheLinesMethodIsRefused)
{
    rig.boxes().expect(refusal("Second"), MbAnswer::Ok);
    runToTheStop();
    EXPECT_EQ(rig.boxes().pending(), 0);
    EXPECT_EQ(boxesWith(refusal("Second")), 1);
    EXPECT_EQ(rig.boxes().shown().back().caption, "Error");
}

TEST_F(RefusedLine, TheStopsReasonIsToldOnceAndNotAgainForALaterStop)
{
    rig.boxes().expect(refusal("Second"), MbAnswer::Ok);
    runToTheStop();
    // Disable, then an Enable that fails on the same line's method with its own box.
    ASSERT_TRUE(rig.frame().bEnableInstrument(false));
    rig.boxes().expect("Can't Enable Instrument:\n\n" + refusal("Second"), MbAnswer::Ok);
    EXPECT_FALSE(rig.frame().bEnableInstrument(true));
    ASSERT_TRUE(rig.runUntilMode(omReady, 5));
    const size_t before = rig.boxes().shown().size();

    // Stop Sequence ends the stopped sequence once more: no box says anything again.
    rig.frame().StopSequence();
    ASSERT_TRUE(rig.runUntilMode(omReady, 5));
    rig.ticks(3);
    EXPECT_EQ(rig.boxes().shown().size(), before);
    EXPECT_EQ(boxesWith(refusal("Second")), 1);
    EXPECT_EQ(rig.screen().bannerText, "SEQUENCE STOPPED");
}

TEST(MethodChangedInTheStore, MethodPrintOfARefusedMethodPrintsWhatTheStoreHolds)
{
    struct Case {
        const char* what;
        bool deleted;           // the method is gone from the store, else beyond the limits there
        QStringList printed;    // name, column, reactor, pump 1 flow; empty: nothing printed
    };
    const Case cases[] = {
        {"beyond the limits in the store", false, {"M", "250", "40", "0.5"}},
        {"gone from the store", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleRig rig;
        TextsPrinter printer;
        rig.frame().setDatasheetPrinter(&printer);
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(rig.storeMethod("M", "1"));
        ASSERT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
        ASSERT_TRUE(rig.program().SetDefaultSequence("S"));
        // The engine's own method prints as it holds it.
        EXPECT_TRUE(rig.frame().PrintCurrentMethod());
        ASSERT_EQ(printer.printed.size(), 1u);
        EXPECT_EQ(printer.printed[0], (QStringList {"M", "30", "40", "0.5"}));

        if (c.deleted) {
            CMethodRegistry store(rig.program().services, rig.program().configuration, rig.program().journal);
            ASSERT_TRUE(store.DeleteMethodKey("M"));
            rig.boxes().expect("Can't Enable Instrument:\n\nDefault Method Not Specified or Incorrect!", MbAnswer::Ok);
        } else {
            ASSERT_TRUE(rewriteMethod(rig, "M", "250", "0.5"));
            rig.boxes().expect("Can't Enable Instrument:\n\n" + refusal("M"), MbAnswer::Ok);
        }
        EXPECT_FALSE(rig.frame().bEnableInstrument(true));
        // The engine keeps the name and nothing else.
        EXPECT_EQ(rig.engine().CurrentMethod.MethodName, "M");
        EXPECT_TRUE(rig.engine().CurrentMethod.ColumnT.isEmpty());

        if (c.printed.isEmpty())
            rig.boxes().expect("No Sequence/Method Loaded, nothing to print!", MbAnswer::Ok);
        EXPECT_EQ(rig.frame().PrintCurrentMethod(), !c.printed.isEmpty());
        ASSERT_EQ(printer.printed.size(), c.printed.isEmpty() ? 1u : 2u);
        if (!c.printed.isEmpty()) {
            EXPECT_EQ(printer.printed[1], c.printed);
        }
        EXPECT_EQ(rig.boxes().pending(), 0);
    }
}
