// The Maintenance Tracking dialog driven by clicks and keys on a real registry file: the rows of both
// instrument kinds, the off switch, custom schedules, the date entry with its question and error, the
// refresh that shows only what is stored, and another instrument's plan after the serial number changes.
#include "WidgetTestSupport.h"

#include "editors/ui/CEditableListCtrl.h"
#include "editors/ui/CInPlaceComboBox.h"
#include "editors/ui/CInPlaceEdit.h"
#include "editors/ui/CMaintenanceTracking.h"
#include "platform/RegKey.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "records/ConfigurationPeers.h"
#include "support/StoredValue.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPushButton>

#include <optional>

namespace {

// Root of the maintenance plans under HKEY_CURRENT_USER. Below it, each serial number has its own
// key, and each activity has a key named by its number, as activityKey builds.
const QString Plans = "Software\\KelstromLabs\\Vexa\\Maintenance";

// The configuration asks these peers for the serial number and the pump count. Tests change serial
// and onePump before show() to get another instrument's plan or the one-pump row set; title and
// change notifications are not needed here.
struct InstrumentPeers : ConfigurationPeers {
    void raiseConfigurationChanged() override {}
    void setMainWindowTitle(const QString&) override {}
    QString instrumentSerialNumber() const override { return serial; }
    bool isSinglePumpSystem() const override { return onePump; }
    QString serial = "ZKV-1001";
    bool onePump = false;
};

// Activity names indexed by activity number. On a two-pump instrument row n shows activity n; a
// one-pump instrument shows a subset of them.
const char* const AllActivities[13] = {
    "Visual inspection for leaks",
    "Record operating pressure in daily logbook",
    "Replace Pump Flush and Piston Wash solution (80:20, Water:Methanol)",
    "10 um Reagent Filter. Manifold 1",
    "10 um Reagent Filter. Manifold 2",
    "Valve 1 seals",
    "Valve 2 seals",
    "Pump 1 seals",
    "Pump 2 seals",
    "Reactor",
    "Tubing",
    "Pump 1 Rebuild (seals, bearing, grease, and belt).",
    "Pump 2 Rebuild (seals, bearing, grease, and belt).",
};

struct MaintenanceTracking : ::testing::Test {
    MaintenanceTracking()
    {
        // "M/d/yyyy" writes dates without leading zeros, as in "3/15/2024". The fixed clock makes
        // "today", the future-date refusals and every due date repeatable.
        env.services.locale.shortDateFormat = "M/d/yyyy";
        env.clock.setLocal(2024, 3, 15, 10, 0, 0); // today
        // The peers must be set before the dialog is first shown, since showing reads the serial
        // number and pump count.
        configuration.setPeers(&peers);
    }

    void show()
    {
        // Hiding first makes every call a fresh showing, which rebuilds the rows from the store.
        // Tests rely on this after changing the serial number or the stored values.
        dialog.hide();
        showActive(dialog);
    }
    CEditableListCtrl& table() { return *dialog.table(); }
    QString cell(int row, int column) { return table().cellText(row, column); }
    // The custom schedule, switch, latest date and due date of the row.
    QStringList plan(int row)
    {
        QStringList texts;
        // ScheduleColumn to DueColumn covers four cells, read in that order: custom schedule,
        // switch, latest date, due date.
        for (int c = CMaintenanceTracking::ScheduleColumn; c <= CMaintenanceTracking::DueColumn; ++c)
            texts << cell(row, c);
        return texts;
    }
    QStringList column(int c)
    {
        QStringList texts;
        for (int row = 0; row < table().rowCount(); ++row)
            texts << cell(row, c);
        return texts;
    }
    QPoint centre(int row, int column) { return table().visualRect(table().model()->index(row, column)).center(); }
    // The operator's way to an editor: the row scrolled into view, a click that selects the row, a
    // second one on the cell.
    QWidget* open(int row, int column)
    {
        // Rows are 48 pixels high, so lower rows may be out of view and must be scrolled to before
        // their centre can be clicked.
        table().scrollTo(table().model()->index(row, column));
        // Without a current index, the first click only selects the row and the second click on
        // the now-current cell opens the editor. cellEditor() is null when the cell offers none,
        // as for a switched-off activity.
        table().selectionModel()->clearCurrentIndex();
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, centre(row, column));
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, centre(row, column));
        return table().cellEditor();
    }
    static void settle()
    {
        // processEvents does not deliver DeferredDelete events, so the explicit send makes a
        // closed in-place editor actually go away before the next cellEditor() check.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Types the text over the offered date and ends the edit with Enter.
    void typeDate(int row, const QString& text)
    {
        auto* edit = qobject_cast<CInPlaceEdit*>(open(row, CMaintenanceTracking::DateColumn));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "3/15/2024") << "the box offers today";
        // Ctrl+A and Backspace remove the offered date so the typed text replaces it; with an
        // empty text the box is left empty.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }
    // Picks the entry in the dropped list, as the operator's click does.
    void choose(int row, int column, const QString& entry)
    {
        auto* combo = qobject_cast<CInPlaceComboBox*>(open(row, column));
        ASSERT_NE(combo, nullptr);
        // The entry is looked up before the popup opens, so a missing entry fails with its name
        // instead of a click on nothing.
        const int index = combo->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        // Clicks on a popup that is not yet exposed would be lost.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(index, 0)).center());
        settle();
        // If the pick left the editor open, Escape closes it without a further change; the second
        // settle then deletes it.
        if (table().cellEditor())
            QTest::keyClick(table().cellEditor(), Qt::Key_Escape);
        settle();
    }
    std::optional<RegValue> stored(const QString& path, const QString& name)
    {
        return storedValue(env.registry, path, name);
    }
    // For example, activityKey(9) is Plans, then the serial, then "\\9".
    QString activityKey(int activity, const QString& serial = "ZKV-1001")
    {
        return Plans + "\\" + serial + "\\" + QString::number(activity);
    }
    // The dates stored for the activity, in their order.
    QList<quint64> dates(int activity, const QString& serial = "ZKV-1001")
    {
        QList<quint64> found;
        // Dates are stored as numbered values "0", "1", and so on under the Dates subkey. Reading
        // stops at the first missing number, so the list is empty when none is stored.
        while (const auto value = stored(activityKey(activity, serial) + "\\Dates", QString::number(found.size())))
            found << value->number;
        return found;
    }
    void storeDate(int activity, quint64 time, const QString& serial = "ZKV-1001")
    {
        // Writes through the schedule store directly, as an earlier session would have, before the
        // dialog reads it.
        CMaintenanceSchedule store(env.services);
        store.Initialize("Software\\KelstromLabs\\Vexa", serial);
        ASSERT_TRUE(store.AddDate(activity, qint64(time)));
    }

    TestEnvironment env;
    InstrumentPeers peers;
    CConfiguration configuration {env.services, log};
    CLogFile log {env.services, configuration};
    CMaintenanceTracking dialog {env.services, configuration};
};

// Timestamps in seconds, named for the day they hold. Mar14_2024 and Mar15_2024 are 86400 apart,
// one day, and Jan1_2024 is 5184000 seconds (60 days) before Mar1_2024, since 2024 is a leap year.
constexpr quint64 Mar1_2024 = 1709251200;
constexpr quint64 Mar14_2024 = 1710374400;
constexpr quint64 Mar15_2024 = 1710460800;
constexpr quint64 Jan1_2024 = 1704067200;

TEST_F(MaintenanceTracking, TwoPumpInstrumentShowsAllThirteenActivities)
{
    show();
    ASSERT_EQ(table().rowCount(), 13);
    for (int row = 0; row < 13; ++row) {
        EXPECT_EQ(cell(row, 0), AllActivities[row]);
        EXPECT_EQ(dialog.activityOfRow(row), row);
        EXPECT_EQ(table().rowHeight(row), 48);
    }
    EXPECT_EQ(column(1), QStringList({"Daily", "Daily", "Weekly", "3 months", "3 months", "1 year", "1 year", "1 year",
                                      "1 year", "2 years", "2 years", "5 years", "5 years"}));
    // A new instrument: tracking starts today, nothing is done, everything is on.
    EXPECT_EQ(column(2), QStringList(13, QString()));
    EXPECT_EQ(column(3), QStringList(13, QString()));
    EXPECT_EQ(column(4), QStringList(13, QString()));
    // With no date done, due dates count from today, 3/15/2024, by a fixed number of days: 1, 7,
    // 90, 365, 730 and 1825. The last lands on 3/14/2029 because February 2028 has 29 days.
    EXPECT_EQ(column(5), QStringList({"3/16/2024", "3/16/2024", "3/22/2024", "6/13/2024", "6/13/2024", "3/15/2025",
                                      "3/15/2025", "3/15/2025", "3/15/2025", "3/15/2026", "3/15/2026", "3/14/2029",
                                      "3/14/2029"}));
    EXPECT_FALSE(table().horizontalHeader()->isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Maintenance Tracking");
}

TEST_F(MaintenanceTracking, OnePumpInstrumentShowsNineRowsThatKeepTheirActivities)
{
    peers.onePump = true;
    storeDate(5, Jan1_2024);
    show();
    ASSERT_EQ(table().rowCount(), 9);
    // Activities 4, 6, 8 and 12 (Manifold 2, Valve 2, Pump 2 seals and Pump 2 rebuild) have no
    // row; each remaining row keeps its activity number.
    const int activities[9] = {0, 1, 2, 3, 5, 7, 9, 10, 11};
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(dialog.activityOfRow(row), activities[row]);
        EXPECT_EQ(cell(row, 0), AllActivities[activities[row]]);
    }
    // Row 4 is "Valve 1 seals", activity 5, with its date and due date.
    EXPECT_EQ(cell(4, 0), "Valve 1 seals");
    EXPECT_EQ(cell(4, 4), "1/1/2024");
    // 1/1/2024 plus 365 days is 12/31/2024, one day short of a year because 2024 has a February
    // 29.
    EXPECT_EQ(cell(4, 5), "12/31/2024");

    env.messageBoxes.expect("Valve 1 seals", MbAnswer::Yes);
    typeDate(4, "3/1/2024");
    // The date typed in row 4 is stored under activity 5, after the earlier date, and nothing is
    // written for activity 4.
    EXPECT_EQ(dates(5), QList<quint64>({Jan1_2024, Mar1_2024}));
    EXPECT_EQ(dates(4), QList<quint64>());
    EXPECT_EQ(cell(4, 4), "3/1/2024");
    EXPECT_EQ(cell(4, 5), "3/1/2025");
}

TEST_F(MaintenanceTracking, SwitchedOffActivityOffersOnlyItsSwitchAndComesBackWhole)
{
    storeDate(9, Jan1_2024);
    show();
    choose(9, CMaintenanceTracking::ScheduleColumn, "6 months");
    EXPECT_EQ(cell(9, 2), "6 months");
    // "6 months" counts 182 days from 1/1/2024, giving 7/1/2024.
    EXPECT_EQ(cell(9, 5), "7/1/2024");

    auto* onOff = qobject_cast<CInPlaceComboBox*>(open(9, CMaintenanceTracking::OnOffColumn));
    ASSERT_NE(onOff, nullptr);
    EXPECT_EQ(onOff->currentText(), "on") << "an empty switch cell is on";
    QTest::keyClick(onOff, Qt::Key_Escape);
    settle();
    choose(9, CMaintenanceTracking::OnOffColumn, "off");
    // The switch is kept as one byte: 1 for off and 0 for on.
    EXPECT_EQ(stored(activityKey(9), "off")->bytes, QByteArray(1, 1));
    EXPECT_EQ(plan(9), QStringList({"", "off", "", ""}));
    // While the activity is off, only the switch column, 3, still opens an editor.
    for (int c : {0, 1, 2, 4, 5}) {
        EXPECT_EQ(open(9, c), nullptr) << "column " << c;
        settle();
    }

    choose(9, CMaintenanceTracking::OnOffColumn, "on");
    EXPECT_EQ(stored(activityKey(9), "off")->bytes, QByteArray(1, 0));
    // Switching back on shows the custom schedule, latest date and due date again, since they
    // stayed stored while off.
    EXPECT_EQ(plan(9), QStringList({"6 months", "", "1/1/2024", "7/1/2024"}));
}

TEST_F(MaintenanceTracking, ScheduleChoicesAreStoredAndClearBringsBackTheRecommendedOne)
{
    storeDate(0, Mar1_2024);
    show();
    auto* schedules = qobject_cast<CInPlaceComboBox*>(open(0, CMaintenanceTracking::ScheduleColumn));
    ASSERT_NE(schedules, nullptr);
    QStringList entries;
    for (int i = 0; i < schedules->count(); ++i)
        entries << schedules->itemText(i);
    EXPECT_EQ(entries, QStringList({"[clear]", "daily", "weekly", "biweekly", "monthly", "bimonthly", "quarterly",
                                    "6 months", "1 year", "2 years", "3 years", "4 years", "5 years"}));
    // [clear] is the first entry and the one offered when the row has no custom schedule.
    EXPECT_EQ(schedules->currentText(), "[clear]") << "an empty schedule cell has no custom schedule";
    QTest::keyClick(schedules, Qt::Key_Escape);
    settle();

    choose(0, CMaintenanceTracking::ScheduleColumn, "monthly");
    EXPECT_EQ(stored(activityKey(0), "sch_cust")->text, "monthly");
    EXPECT_EQ(cell(0, 2), "monthly");
    // "monthly" counts 30 days from 3/1/2024, giving 3/31/2024.
    EXPECT_EQ(cell(0, 5), "3/31/2024");

    choose(0, CMaintenanceTracking::ScheduleColumn, "[clear]");
    // Clearing stores an empty text rather than removing the value. The due date falls back to the
    // recommended daily interval: 3/1/2024 plus one day is 3/2/2024.
    EXPECT_EQ(stored(activityKey(0), "sch_cust")->text, "");
    EXPECT_EQ(cell(0, 2), "");
    EXPECT_EQ(cell(0, 5), "3/2/2024");
}

TEST_F(MaintenanceTracking, ChoosingTheEntryAlreadyShownIsStoredToo)
{
    show();
    choose(2, CMaintenanceTracking::ScheduleColumn, "weekly");
    // Meanwhile another program changes the stored schedule; the row still shows "weekly".
    {
        // Changes the stored value behind the dialog's back, so only a real write on the next pick
        // can bring back "weekly".
        RegKey key(&env.registry);
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, activityKey(2)), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue("sch_cust", "monthly"), ERROR_SUCCESS);
    }
    ASSERT_EQ(cell(2, 2), "weekly");
    choose(2, CMaintenanceTracking::ScheduleColumn, "weekly");
    EXPECT_EQ(stored(activityKey(2), "sch_cust")->text, "weekly");

    // The same for the switch: "on" is what an empty cell shows, and choosing it stores it.
    choose(3, CMaintenanceTracking::OnOffColumn, "on");
    EXPECT_EQ(stored(activityKey(3), "off")->bytes, QByteArray(1, 0));
}

TEST_F(MaintenanceTracking, DateEntryAsksStoresOrRefuses)
{
    // The confirmation text is the typed date followed by this question, which names the activity
    // of row 7.
    const QString question = "\n\nSave this date as Maintenance Date for\n\"Pump 1 seals\"?";
    struct Case {
        const char* name;
        const char* typed;
        std::optional<MbAnswer> answer; // none: the error box
        QList<quint64> stored;
        const char* shown;
    };
    // "3/16/2024" is tomorrow by the fixed clock, so it is refused as a future date. The empty
    // text, a month/year pair, a two-digit year and words are refused as bad formats.
    const Case cases[] = {
        {"yesterday, Yes", "3/14/2024", MbAnswer::Yes, {Mar14_2024}, "3/14/2024"},
        {"yesterday, No", "3/14/2024", MbAnswer::No, {}, ""},
        {"today", "3/15/2024", MbAnswer::Yes, {Mar15_2024}, "3/15/2024"},
        {"tomorrow", "3/16/2024", std::nullopt, {}, ""},
        {"empty", "", std::nullopt, {}, ""},
        {"two numbers", "12/2023", std::nullopt, {}, ""},
        {"two-digit year", "3/14/24", std::nullopt, {}, ""},
        {"words", "last week", std::nullopt, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an instrument with no stored plan, so a date stored by an earlier
        // case cannot show in this one.
        RegKey plans(&env.registry);
        if (plans.Open(HKEY_CURRENT_USER, Plans) == ERROR_SUCCESS)
            plans.RecurseDeleteKey("ZKV-1001");
        show();
        env.messageBoxes.clear();
        // Scripts the answer for the one box each case expects; error boxes are answered with Ok.
        env.messageBoxes.expect("", c.answer.value_or(MbAnswer::Ok));
        typeDate(7, c.typed);
        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        const MessageBoxRequest& box = env.messageBoxes.shown()[0];
        if (c.answer) {
            EXPECT_EQ(box.text, c.typed + question);
            EXPECT_EQ(box.caption, "Please, confirm");
            EXPECT_EQ(box.buttons, MbButtons::YesNo);
        } else {
            EXPECT_EQ(box.text, QString("Incorrect format for the date or date can't be in the future: %1.\n\n"
                                        "Please, enter the date again.")
                                    .arg(c.typed));
            EXPECT_EQ(box.caption, "Error");
            EXPECT_EQ(box.buttons, MbButtons::Ok);
        }
        EXPECT_EQ(box.owner, &dialog);
        EXPECT_EQ(dates(7), c.stored);
        EXPECT_EQ(cell(7, 4), c.shown) << "the cell shows what is stored";
    }
}

TEST_F(MaintenanceTracking, RefusedOrFailedDateLeavesThePreviousLatestDate)
{
    storeDate(1, Mar1_2024);
    show();
    EXPECT_EQ(cell(1, 4), "3/1/2024");
    env.messageBoxes.expect("Save this date", MbAnswer::No);
    typeDate(1, "3/10/2024");
    // Answering No leaves the earlier date in place.
    EXPECT_EQ(cell(1, 4), "3/1/2024");

    env.messageBoxes.expect("can't be in the future", MbAnswer::Ok);
    // 4/1/2024 is after the fixed today, so it is refused.
    typeDate(1, "4/1/2024");
    EXPECT_EQ(cell(1, 4), "3/1/2024");

    // The operator says Yes but the registry refuses the write: the row shows the stored state.
    env.registry.failNthWrite(1);
    env.messageBoxes.expect("Save this date", MbAnswer::Yes);
    typeDate(1, "3/10/2024");
    EXPECT_EQ(dates(1), QList<quint64>({Mar1_2024}));
    EXPECT_EQ(cell(1, 4), "3/1/2024");
    // The due date stays 3/1/2024 plus the daily interval of one day.
    EXPECT_EQ(cell(1, 5), "3/2/2024");

    // An older date entered later is stored, and the row keeps showing the latest.
    env.messageBoxes.expect("Save this date", MbAnswer::Yes);
    typeDate(1, "2/1/2024");
    EXPECT_EQ(dates(1).size(), 2);
    // The cell shows the most recent date stored, not the one entered last.
    EXPECT_EQ(cell(1, 4), "3/1/2024");
}

TEST_F(MaintenanceTracking, EscapeInTheDateBoxStoresNothingAndAsksNothing)
{
    show();
    QWidget* edit = open(0, CMaintenanceTracking::DateColumn);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "3/1/2024");
    QTest::keyClick(edit, Qt::Key_Escape);
    // Escape ends the edit before any check, so no question or error box appears.
    settle();
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(cell(0, 4), "");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(MaintenanceTracking, AnotherInstrumentsPlanAfterTheSerialNumberChanges)
{
    storeDate(0, Mar1_2024, "ZKV-1001");
    // Each serial number keeps its own dates under its own key.
    storeDate(0, Jan1_2024, "ZKV-2002");
    show();
    EXPECT_EQ(cell(0, 4), "3/1/2024");
    choose(0, CMaintenanceTracking::ScheduleColumn, "weekly");

    dialog.hide();
    peers.serial = "ZKV-2002";
    show();
    EXPECT_EQ(cell(0, 4), "1/1/2024");
    // The "weekly" chosen for the first instrument is not carried over to the second, whose row
    // shows no custom schedule.
    EXPECT_EQ(cell(0, 2), "");
    // The recommended daily interval counts from this instrument's 1/1/2024.
    EXPECT_EQ(cell(0, 5), "1/2/2024");

    // No instrument has reported a serial number yet.
    peers.serial = "";
    show();
    EXPECT_EQ(cell(0, 4), "");
    // An empty serial number is kept under "N/A", and showing its plan writes a startDate there.
    EXPECT_TRUE(stored(Plans + "\\N/A", "startDate"));

    peers.serial = "ZKV-1001";
    show();
    EXPECT_EQ(cell(0, 4), "3/1/2024");
    EXPECT_EQ(cell(0, 2), "weekly");
    // Back on the first instrument, its weekly schedule returns: 3/1/2024 plus 7 days is 3/8/2024.
    EXPECT_EQ(cell(0, 5), "3/8/2024");
}

TEST_F(MaintenanceTracking, SerialNumberThatCannotNameAKeyGetsAnErrorAndNoTable)
{
    peers.serial = "ZKV\\..\\Instrument";
    env.messageBoxes.expect("cannot be kept", MbAnswer::Ok);
    show();
    settle();
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].text,
              "The maintenance plan of the instrument with the serial number \"ZKV\\..\\Instrument\" cannot be kept: "
              "a serial number must not contain \"\\\".");
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Error");
    // The error leaves the table without any rows.
    EXPECT_EQ(table().rowCount(), 0);
    RegKey key(&env.registry);
    EXPECT_NE(key.Open(HKEY_CURRENT_USER, Plans), ERROR_SUCCESS) << "nothing was written anywhere";
}

TEST_F(MaintenanceTracking, DoneHidesTheDialog)
{
    show();
    QTest::mouseClick(dialog.doneButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MaintenanceTracking, Screenshot)
{
    storeDate(0, Mar14_2024);
    storeDate(5, Jan1_2024);
    storeDate(9, Jan1_2024);
    show();
    choose(9, CMaintenanceTracking::ScheduleColumn, "6 months");
    choose(6, CMaintenanceTracking::OnOffColumn, "off");
    // Clearing the selection and scrolling to the top keeps the picture free of highlight and
    // starting at the first activity.
    table().selectionModel()->clearSelection();
    table().scrollToTop();
    saveScreenshot(dialog, "maintenance-tracking.png");
}

} // namespace
