// A hand-edited export file whose record has one list shorter than the lists it pairs with: each list
// of a timetable and of a sequence on its own. The record is refused and named, since the store and the
// run read the lists by position; the whole record beside it is stored.
#include "ImportExportFixture.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The lists of one method's timetables and one sequence's lines, as the file gives them.
struct Lists {
    QStringList flowTimes {"0", "5"};
    QStringList pump1Flows {"0.5", "0.2"};
    QStringList pump2Flows {"0.3", "0.1"};
    QStringList columnTimes {"0", "8"};
    QStringList columnTemps {"40", "45"};
    QStringList methodNames {"Whole", "Whole"};
    QStringList repeats {"1", "2"};
};

QString option(const char* indent, const QString& key, const QString& value)
{
    return QString(indent) + "<option " + key + "=\"" + value + "\" />\n";
}

// Each list's n-th text lies in the n-th row of the element, whatever the other lists hold.
QString rows(const std::vector<std::pair<QString, const QStringList*>>& columns, const char* indent)
{
    qsizetype count = 0;
    for (const auto& column : columns)
        count = std::max(count, column.second->size());
    QString text;
    for (qsizetype i = 0; i < count; ++i) {
        for (const auto& [key, list] : columns) {
            if (i < list->size())
                text += option(indent, key, list->at(i));
        }
    }
    return text;
}

// A method that passes every check of the method editor, with the given timetables.
QString methodElement(const QString& name, const Lists& l)
{
    return "<method name=\"" + name + "\">\n" + option("\t", "ColumnT", "40") + option("\t", "EquilTime", "5")
           + option("\t", "Pump1Flow", "0.5") + option("\t", "Pump2Flow", "0.3") + option("\t", "ReactorT", "50")
           + option("\t", "Runtime", "10") + "\t<methodFlowTT>\n"
           + rows({{"Pump1Flow", &l.pump1Flows}, {"Pump2Flow", &l.pump2Flows}, {"time", &l.flowTimes}}, "\t\t")
           + "\t</methodFlowTT>\n\t<methodColumnTT>\n"
           + rows({{"columnTemp", &l.columnTemps}, {"time", &l.columnTimes}}, "\t\t") + "\t</methodColumnTT>\n</method>\n";
}

QString sequenceElement(const QString& name, const Lists& l)
{
    return "<sequence name=\"" + name + "\">\n" + rows({{"methodName", &l.methodNames}, {"repeat", &l.repeats}}, "\t")
           + "</sequence>\n";
}

using UnequalLists = ImportExportFixture;

TEST_F(UnequalLists, EachListOneShortRefusesItsRecordAlone)
{
    struct Case {
        const char* list;
        QStringList Lists::*member;
        bool sequence; // the list belongs to the sequence
    };
    const Case cases[] = {
        {"Pump1Flow", &Lists::pump1Flows, false}, {"Pump2Flow", &Lists::pump2Flows, false},
        {"flow time", &Lists::flowTimes, false},  {"columnTemp", &Lists::columnTemps, false},
        {"column time", &Lists::columnTimes, false}, {"methodName", &Lists::methodNames, true},
        {"repeat", &Lists::repeats, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        emptyRegistry();
        env.messageBoxes.clear();
        capture.lines.clear();
        Lists uneven;
        (uneven.*c.member).removeLast();
        const Lists whole;
        env.messageBoxes.expect("lines of unequal length", MbAnswer::Ok);
        io.ImportExpFile(writeExp("uneven.exp", methodElement(c.sequence ? "Whole" : "Uneven", c.sequence ? whole : uneven)
                                                    + sequenceElement(c.sequence ? "Uneven" : "Whole", c.sequence ? uneven : whole)));

        const QString refused = c.sequence ? "Sequence: Uneven" : "Method: Uneven";
        ASSERT_EQ(env.messageBoxes.shown().size(), 1u) << "the refused record is named";
        EXPECT_EQ(env.messageBoxes.shown()[0].text,
                  "Some records were not imported.\n\n"
                  "These records hold timetable columns or sequence lines of unequal length:\n" + refused);
        EXPECT_EQ(importLog(), QStringList {c.sequence
                                                ? "ImportExport: Import: sequence Uneven has lists of unequal length, not stored"
                                                : "ImportExport: Import: method Uneven has timetable columns of unequal "
                                                  "length, not stored"});
        EXPECT_EQ(methodNames(), c.sequence ? QStringList {"Whole"} : QStringList {});
        EXPECT_EQ(sequenceNames(), c.sequence ? QStringList {} : QStringList {"Whole"});
        if (c.sequence) {
            MethodTexts stored("Whole");
            stored.ColumnT = "40";
            stored.EquilTime = "5";
            stored.Pump1Flow = "0.5";
            stored.Pump2Flow = "0.3";
            stored.ReactorT = "50";
            stored.Runtime = "10";
            stored.pumpRows = {{"0", "0.5", "0.3"}, {"5", "0.2", "0.1"}};
            stored.columnRows = {{"0", "40"}, {"8", "45"}};
            EXPECT_EQ(storedMethod("Whole"), describe(makeMethod(stored)));
        } else {
            EXPECT_EQ(storedSequence("Whole"), describe(makeSequence("Whole", {{"Whole", "1"}, {"Whole", "2"}})));
        }
    }
}

} // namespace
