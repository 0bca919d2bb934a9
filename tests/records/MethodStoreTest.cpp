// The method store through a real registry file: layout, round trips, fallbacks, names, listing,
// deletes, and a save that fails half-way.
#include "StoreFixture.h"

#include "records/CMethod.h"
#include "records/CMethodRegistry.h"

#include <functional>

namespace {

// Each method is a subkey of this key under the current user, named as the method.
const QString methodsKey = "Software\\KelstromLabs\\Vexa\\Methods";

struct MethodStoreTest : StoreFixture {
    // A fresh store on every call: all state lives in the registry, not in the store object.
    CMethodRegistry store() { return CMethodRegistry(env.services, configuration, journal); }

    // Values within limits, a non-ASCII reagent text to test text encoding, and both flags on.
    static void fill(CMethod& m, const QString& name)
    {
        m.MethodName = name;
        m.ColumnT = "40";
        m.ColumnD = "C18, 250 mm";
        m.ReactorT = "130";
        m.ReactorV = "0.5";
        m.Reagent1D = "OPA";
        m.Reagent2D = QString::fromUtf8("Ninhydrin – 2 %");
        m.Runtime = "25.5";
        m.EquilTime = "5";
        m.Pump1Flow = "0.3";
        m.Pump2Flow = "0.15";
        m.flushMethod = true;
        m.powerCoolingMethod = true;
    }
    // One pump row is one entry in each of three parallel lists.
    static void addPumpRow(CMethod& m, const QString& time, const QString& flow1, const QString& flow2)
    {
        m.PumpTimeTT.texts << time;
        m.Pump1FlowTT.texts << flow1;
        m.Pump2FlowTT.texts << flow2;
    }
    static void addColumnRow(CMethod& m, const QString& time, const QString& temp)
    {
        m.ColumnTimeTT.texts << time;
        m.ColumnTempTT.texts << temp;
    }
    // `ok` is optional and receives the result of the load.
    CMethod load(const QString& name, bool* ok = nullptr)
    {
        CMethod m;
        m.MethodName = name;
        const bool loaded = store().LoadMethodRecord(m);
        if (ok)
            *ok = loaded;
        return m;
    }
    QStringList names()
    {
        // The list starts with an entry so the tests can see whether `ListMethodNames` empties it
        // first.
        QStringList list {"stale entry"};
        store().ListMethodNames(list);
        return list;
    }
};

TEST_F(MethodStoreTest, StoresTheLayoutOfTheMethodKey)
{
    CMethod m;
    fill(m, "Amino Acids");
    // One flag off, so both DWORD values 0 and 1 appear in the dump.
    m.powerCoolingMethod = false;
    addColumnRow(m, "0", "40");
    addColumnRow(m, "10.5", "55");
    addPumpRow(m, "0", "0.3", "0.15");
    // A row with an empty time is not written: the dump holds pump rows 1 and 2 only, and the row
    // with time 12 is numbered 2, not 3.
    addPumpRow(m, "", "9", "9");
    addPumpRow(m, "12", "0.4", "0");
    ASSERT_TRUE(store().StoreMethodRecord(m));

    // Settings are stored as the typed texts, flags as DWORDs, and each timetable row as a
    // numbered subkey with a `time` value and values `1`, `2` for its cells.
    EXPECT_EQ(dump(methodsKey + "\\Amino Acids"), QString::fromUtf8(
        "ColumnD = REG_SZ:C18, 250 mm\n"
        "ColumnT = REG_SZ:40\n"
        "EquilTime = REG_SZ:5\n"
        "flushMethod = REG_DWORD:1\n"
        "powerCoolingMethod = REG_DWORD:0\n"
        "Pump1Flow = REG_SZ:0.3\n"
        "Pump2Flow = REG_SZ:0.15\n"
        "ReactorT = REG_SZ:130\n"
        "ReactorV = REG_SZ:0.5\n"
        "Reagent1D = REG_SZ:OPA\n"
        "Reagent2D = REG_SZ:Ninhydrin – 2 %\n"
        "Runtime = REG_SZ:25.5\n"
        "Columns\\\n"
        "  1\\\n"
        "    1 = REG_SZ:40\n"
        "    time = REG_SZ:0\n"
        "  2\\\n"
        "    1 = REG_SZ:55\n"
        "    time = REG_SZ:10.5\n"
        "Pumps\\\n"
        "  1\\\n"
        "    1 = REG_SZ:0.3\n"
        "    2 = REG_SZ:0.15\n"
        "    time = REG_SZ:0\n"
        "  2\\\n"
        "    1 = REG_SZ:0.4\n"
        "    2 = REG_SZ:0\n"
        "    time = REG_SZ:12\n"));
    EXPECT_TRUE(journalText().contains(encoded("Method saved: ")));
    EXPECT_TRUE(journalText().contains(encoded("Amino Acids")));
}

// Twelve rows take the row numbers into two digits, so loading must order them by number, not by
// key text.
TEST_F(MethodStoreTest, RoundTripKeepsEverySettingFlagAndManyTimetableRows)
{
    CMethod m;
    fill(m, QString::fromUtf8("Méthode 1"));
    for (int i = 0; i < 12; ++i)
        addPumpRow(m, QString::number(i * 2.5), QString::asprintf("0.%d", i), QString::number(i));
    addColumnRow(m, "0", "40");
    ASSERT_TRUE(store().StoreMethodRecord(m));

    bool ok = false;
    // The upper-case name finds the record, so names match without regard to case, accented
    // letters included.
    const CMethod back = load(QString::fromUtf8("MÉTHODE 1"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.ColumnT, "40");
    EXPECT_EQ(back.ColumnD, "C18, 250 mm");
    EXPECT_EQ(back.ReactorT, "130");
    EXPECT_EQ(back.ReactorV, "0.5");
    EXPECT_EQ(back.Reagent1D, "OPA");
    EXPECT_EQ(back.Reagent2D, m.Reagent2D);
    EXPECT_EQ(back.Runtime, "25.5");
    EXPECT_EQ(back.EquilTime, "5");
    EXPECT_EQ(back.Pump1Flow, "0.3");
    EXPECT_EQ(back.Pump2Flow, "0.15");
    // The load also parses each text into its float value.
    EXPECT_FLOAT_EQ(back.ColumnTValue, 40.0f);
    EXPECT_FLOAT_EQ(back.ReactorTValue, 130.0f);
    EXPECT_FLOAT_EQ(back.RuntimeValue, 25.5f);
    EXPECT_FLOAT_EQ(back.EquilTimeValue, 5.0f);
    EXPECT_FLOAT_EQ(back.Pump1FlowValue, 0.3f);
    EXPECT_FLOAT_EQ(back.Pump2FlowValue, 0.15f);
    EXPECT_TRUE(back.flushMethod);
    EXPECT_TRUE(back.powerCoolingMethod);
    EXPECT_EQ(back.PumpTimeTT.texts, m.PumpTimeTT.texts) << "row 10 comes after row 9";
    EXPECT_EQ(back.Pump1FlowTT.texts, m.Pump1FlowTT.texts);
    EXPECT_EQ(back.Pump2FlowTT.texts, m.Pump2FlowTT.texts);
    ASSERT_EQ(back.PumpTimeTT.values.size(), 12);
    // Row 12 has time 11 × 2.5 = 27.5.
    EXPECT_FLOAT_EQ(back.PumpTimeTT.values[11], 27.5f);
    EXPECT_FLOAT_EQ(back.Pump1FlowTT.values[11], 0.11f);
    EXPECT_FLOAT_EQ(back.Pump2FlowTT.values[10], 10.0f);
    EXPECT_EQ(back.ColumnTimeTT.texts, QStringList {"0"});
    EXPECT_EQ(back.ColumnTempTT.texts, QStringList {"40"});
    EXPECT_EQ(back.ColumnTempTT.values, QList<float> {40.0f});
}

TEST_F(MethodStoreTest, EmptyTimetablesAndSkippedRows)
{
    CMethod m;
    fill(m, "Plain");
    ASSERT_TRUE(store().StoreMethodRecord(m));
    // An empty dump, unlike "<no key>", shows that the timetable keys exist without rows.
    EXPECT_EQ(dump(methodsKey + "\\Plain\\Columns"), "");
    EXPECT_EQ(dump(methodsKey + "\\Plain\\Pumps"), "") << "the keys are made, without rows";
    bool ok = false;
    CMethod back = load("Plain", &ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(back.HasTimetable());

    // A row whose time is empty is left out and uses no number.
    addPumpRow(m, "0", "0.1", "0.2");
    // The empty time drops the whole row, its flows included.
    addPumpRow(m, "", "0.3", "0.4");
    addPumpRow(m, "9", "0.5", "0.6");
    ASSERT_TRUE(store().StoreMethodRecord(m));
    back = load("Plain");
    EXPECT_EQ(back.PumpTimeTT.texts, (QStringList {"0", "9"}));
    EXPECT_EQ(back.Pump1FlowTT.texts, (QStringList {"0.1", "0.5"}));
    EXPECT_EQ(back.Pump2FlowTT.texts, (QStringList {"0.2", "0.6"}));

    // Without a Pumps key the pump timetable is empty and the load still succeeds.
    RegKey key(&env.registry);
    key.Attach(HKEY_CURRENT_USER);
    ASSERT_EQ(key.RecurseDeleteKey(methodsKey + "\\Plain\\Pumps"), ERROR_SUCCESS);
    back = load("Plain", &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(back.PumpTimeTT.texts.isEmpty());
    EXPECT_TRUE(back.Pump2FlowTT.values.isEmpty());
}

TEST_F(MethodStoreTest, WrongTypesTooLongTextsAndGapsReadAsFallbacks)
{
    CMethod m;
    fill(m, "Odd");
    addColumnRow(m, "0", "40");
    addColumnRow(m, "5", "50");
    ASSERT_TRUE(store().StoreMethodRecord(m));
    RegKey key(&env.registry);
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, methodsKey + "\\Odd", KEY_ALL_ACCESS), ERROR_SUCCESS);
    // The reading of this record shows the fallbacks: a temperature stored as a DWORD and a
    // missing one read as empty text with value -100, a 200-character text reads empty with value
    // 0, 199 characters fit, and a flag that is a string or missing reads as off.
    ASSERT_EQ(key.SetDWORDValue("ColumnT", 40), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue("Runtime", QString(200, '1')), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue("Pump1Flow", QString(199, '1')), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue("flushMethod", "1"), ERROR_SUCCESS);
    ASSERT_EQ(key.DeleteValue("powerCoolingMethod"), ERROR_SUCCESS);
    ASSERT_EQ(key.DeleteValue("ReactorT"), ERROR_SUCCESS);
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, methodsKey + "\\Odd\\Columns\\1", KEY_ALL_ACCESS), ERROR_SUCCESS);
    // Removes only the temperature of column row 1; its time stays.
    ASSERT_EQ(key.DeleteValue("1"), ERROR_SUCCESS);

    bool ok = false;
    const CMethod back = load("Odd", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.ColumnT, "");
    EXPECT_FLOAT_EQ(back.ColumnTValue, -100.0f) << "an unread temperature keeps the value of a failed load";
    EXPECT_EQ(back.ReactorT, "");
    EXPECT_FLOAT_EQ(back.ReactorTValue, -100.0f);
    EXPECT_EQ(back.Runtime, "") << "200 characters do not fit";
    EXPECT_FLOAT_EQ(back.RuntimeValue, 0.0f);
    EXPECT_EQ(back.Pump1Flow.size(), 199);
    EXPECT_FALSE(back.flushMethod) << "a flag that is no DWORD is off";
    EXPECT_FALSE(back.powerCoolingMethod);
    EXPECT_EQ(back.ColumnTimeTT.texts, (QStringList {"0", "5"}));
    EXPECT_EQ(back.ColumnTempTT.texts, (QStringList {"", "50"})) << "the row keeps its place";
    // The empty cell is parsed as 0.
    EXPECT_EQ(back.ColumnTempTT.values, (QList<float> {0.0f, 50.0f}));
}

// A load of a name with no key must return false and reset the record.
TEST_F(MethodStoreTest, ALoadThatFailsLeavesTheRecordReset)
{
    CMethod m;
    fill(m, "Missing");
    addColumnRow(m, "0", "40");
    EXPECT_FALSE(store().LoadMethodRecord(m));
    EXPECT_EQ(m.MethodName, "Missing");
    EXPECT_TRUE(m.flushMethod) << "the flags stay as they were";
    EXPECT_EQ(m.ColumnT, "");
    EXPECT_FLOAT_EQ(m.ColumnTValue, -100.0f);
    // The timetable rows added before the load are cleared.
    EXPECT_FALSE(m.HasTimetable());
    EXPECT_FALSE(store().MethodExists("Missing"));

    // A key with no values at all is still a method.
    RegKey key(&env.registry);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, methodsKey + "\\Bare"), ERROR_SUCCESS);
    // Found under a different case, as with loads.
    EXPECT_TRUE(store().MethodExists("bare"));
}

TEST_F(MethodStoreTest, NamesThatDifferInCaseAreOneMethodAndListSorted)
{
    // With no methods key at all the seeded entry is still removed.
    EXPECT_EQ(names(), QStringList {}) << "no methods key yet: the list is emptied and stays empty";
    // Chosen to show the order: "10 min" before "9 min" by text, "amino" before "GRADIENT a"
    // regardless of case, and "Äpfel" after "zinc".
    for (const char* name : {"Gradient A", "zinc", "Äpfel", "amino", "10 min", "9 min"}) {
        CMethod m;
        fill(m, QString::fromUtf8(name));
        ASSERT_TRUE(store().StoreMethodRecord(m));
    }
    CMethod other;
    // Same name in another case: the store replaces "Gradient A", and the listing shows the new
    // spelling.
    fill(other, "GRADIENT a");
    other.ColumnT = "60";
    ASSERT_TRUE(store().StoreMethodRecord(other));

    EXPECT_EQ(names(), (QStringList {"10 min", "9 min", "amino", "GRADIENT a", "zinc", QString::fromUtf8("Äpfel")}));
    EXPECT_EQ(load("gradient A").ColumnT, "60");
    QStringList combo {"first"};
    // `FillMethodCombo` appends the six names to the entry already there: 1 + 6 = 7.
    store().FillMethodCombo(combo);
    EXPECT_EQ(combo.size(), 7) << "the combo is not emptied";
    EXPECT_EQ(combo.first(), "first");
}

TEST_F(MethodStoreTest, InvalidNamesAreRefused)
{
    CMethod keep;
    fill(keep, "Keep");
    ASSERT_TRUE(store().StoreMethodRecord(keep));
    const QString before = dump("Software");
    const QString journalBefore = journalText();

    // The empty name, a backslash inside or alone, and a path into the kept method's Pumps subkey
    // are each refused by all five calls.
    for (const char* name : {"", "A\\B", "\\", "Keep\\Pumps"}) {
        SCOPED_TRACE(name);
        CMethod m;
        fill(m, name);
        EXPECT_FALSE(store().StoreMethodRecord(m));
        EXPECT_FALSE(store().LoadMethodRecord(m));
        EXPECT_FALSE(store().MethodExists(name));

        // Only Add and Delete report a refusal with a message box; store, load and the existence
        // check refuse silently.
        env.messageBoxes.expect(QString("Can't Add Method %1!").arg(name), MbAnswer::Ok);
        EXPECT_FALSE(store().AddMethodKey(name));
        env.messageBoxes.expect(QString("Can't Delete Method %1!").arg(name), MbAnswer::Ok);
        EXPECT_FALSE(store().DeleteMethodKey(name));
        // Nothing under Software changes for any refused name.
        EXPECT_EQ(dump("Software"), before);
    }
    EXPECT_EQ(journalText(), journalBefore);
    // Every box shown is a warning with only an OK button.
    for (const MessageBoxRequest& box : env.messageBoxes.shown()) {
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.buttons, MbButtons::Ok);
    }
}

// The load reads texts back with room for 199 characters: a longer one would be written and read back
// empty, and the next save would lose it. The store refuses the whole record instead, wherever the
// text stands, and leaves the stored method as it was.
TEST_F(MethodStoreTest, ARecordWithATextLongerThanTheLoadReadsIsRefusedWhole)
{
    CMethod keep;
    fill(keep, "Keep");
    addPumpRow(keep, "0", "0.3", "0.15");
    ASSERT_TRUE(store().StoreMethodRecord(keep));
    const QString before = dump("Software");
    const QString journalBefore = journalText();
    // One character more than the load has room for.
    const QString tooLong(200, QChar('7'));

    struct Case {
        const char* what;
        std::function<void(CMethod&)> lengthen;
    };
    const Case cases[] = {
        {"the name", [&](CMethod& m) { m.MethodName = QString(200, QChar('K')); }},
        {"a setting", [&](CMethod& m) { m.Reagent2D = tooLong; }},
        {"a pump time", [&](CMethod& m) { m.PumpTimeTT.texts[0] = tooLong; }},
        {"a pump 2 flow", [&](CMethod& m) { m.Pump2FlowTT.texts[0] = tooLong; }},
        {"a column temperature", [&](CMethod& m) { m.ColumnTempTT.texts[0] = tooLong; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMethod m;
        fill(m, "Keep");
        addPumpRow(m, "0", "0.5", "0.2");
        addColumnRow(m, "0", "45");
        c.lengthen(m);
        // Each case leaves the kept record and the journal exactly as they were.
        EXPECT_FALSE(store().StoreMethodRecord(m));
        EXPECT_EQ(dump("Software"), before);
    }
    EXPECT_EQ(journalText(), journalBefore) << "nothing stored, nothing journaled";

    // 199 characters are stored and read back whole.
    CMethod longest;
    // 199 characters is the longest text accepted, in the name as in any field.
    fill(longest, QString(199, QChar('K')));
    longest.Reagent2D = tooLong.left(199);
    addPumpRow(longest, tooLong.left(199), "0.5", "0.2");
    ASSERT_TRUE(store().StoreMethodRecord(longest));
    const CMethod back = load(longest.MethodName);
    EXPECT_EQ(back.Reagent2D, tooLong.left(199));
    EXPECT_EQ(back.PumpTimeTT.texts, QStringList {tooLong.left(199)});
}

TEST_F(MethodStoreTest, AddAndDelete)
{
    // With no methods key, Delete fails without a message box, unlike the missing name at the
    // later check, where the key exists.
    EXPECT_FALSE(store().DeleteMethodKey("First")) << "no methods key on a fresh installation";
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(dump(methodsKey), "<no key>");
    // The first Add of a fresh installation makes the methods key with the method.
    ASSERT_TRUE(store().AddMethodKey("First"));
    EXPECT_EQ(names(), QStringList {"First"});
    EXPECT_TRUE(env.messageBoxes.shown().empty());

    CMethod m;
    fill(m, "Existing");
    addPumpRow(m, "0", "1", "1");
    ASSERT_TRUE(store().StoreMethodRecord(m));
    // The dump shows the replacement under the spelling given to Add, every text empty, both flags
    // 0 and both timetable keys empty.
    ASSERT_TRUE(store().AddMethodKey("existing")) << "replaces the method with an empty one";
    EXPECT_EQ(dump(methodsKey + "\\existing"),
              "ColumnD = REG_SZ:\nColumnT = REG_SZ:\nEquilTime = REG_SZ:\nflushMethod = REG_DWORD:0\n"
              "powerCoolingMethod = REG_DWORD:0\nPump1Flow = REG_SZ:\nPump2Flow = REG_SZ:\nReactorT = REG_SZ:\n"
              "ReactorV = REG_SZ:\nReagent1D = REG_SZ:\nReagent2D = REG_SZ:\nRuntime = REG_SZ:\n"
              "Columns\\\nPumps\\\n");
    // Both Adds and the store are each journaled as a save: three entries.
    EXPECT_EQ(journalText().count(encoded("Method saved: ")), 3);

    env.messageBoxes.expect("Can't Delete Method Nope!", MbAnswer::Ok);
    EXPECT_FALSE(store().DeleteMethodKey("Nope"));
    EXPECT_TRUE(store().DeleteMethodKey("EXISTING"));
    EXPECT_TRUE(store().DeleteMethodKey("first"));
    EXPECT_EQ(names(), QStringList {});
    // The methods key stays after its last method is deleted, listed empty.
    EXPECT_EQ(dump(methodsKey), "") << "the methods key itself stays";
}

// Whichever write of an Add fails, on a fresh installation or beside other methods, the operator is
// told, and neither a half-made method nor a journal entry is left.
TEST_F(MethodStoreTest, AFailedAddIsToldAndLeavesNothing)
{
    RegKey root(&env.registry);
    root.Attach(HKEY_CURRENT_USER);
    // The same checks run once with no registry content and once beside a stored method.
    for (bool freshInstallation : {true, false}) {
        SCOPED_TRACE(freshInstallation ? "fresh installation" : "methods key exists");
        if (!freshInstallation) {
            CMethod m;
            fill(m, "Existing");
            ASSERT_TRUE(store().StoreMethodRecord(m));
        }
        if (freshInstallation) {
            ASSERT_EQ(dump("Software"), "<no key>");
        }
        const QString before = dump(methodsKey);
        // A successful Add first counts its writes, and the key it made is then removed, the whole
        // Software tree on a fresh installation, to return to the state before.
        const int writesBefore = env.registry.writeCount();
        ASSERT_TRUE(store().AddMethodKey("Counted"));
        const int writes = env.registry.writeCount() - writesBefore;
        ASSERT_EQ(root.RecurseDeleteKey(freshInstallation ? QString("Software") : methodsKey + "\\Counted"), ERROR_SUCCESS);
        ASSERT_EQ(dump(methodsKey), before);
        const QString journalBefore = journalText();

        // Each write of the Add fails in turn; `failNthWrite(0)` ends the failing.
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + " fails");
            env.registry.failNthWrite(n);
            env.messageBoxes.expect("Can't Add Method New!", MbAnswer::Ok);
            EXPECT_FALSE(store().AddMethodKey("New"));
            env.registry.failNthWrite(0);
            EXPECT_EQ(dump(methodsKey), before);
            EXPECT_EQ(journalText(), journalBefore);
        }
        // Every expected box was shown, one for each failed write.
        EXPECT_EQ(env.messageBoxes.pending(), 0);
    }
}

TEST_F(MethodStoreTest, ASaveThatFailsHalfWayLeavesTheOldMethodWhole)
{
    CMethod old;
    fill(old, "Run");
    addPumpRow(old, "0", "0.3", "0.1");
    addPumpRow(old, "5", "0.2", "0.2");
    addColumnRow(old, "0", "40");
    ASSERT_TRUE(store().StoreMethodRecord(old));
    const QString before = dump(methodsKey);
    const QString journalBefore = journalText();

    CMethod replacement;
    fill(replacement, "run");
    replacement.ColumnT = "65";
    // Four column rows and a changed pump table make the replacement differ from the old record in
    // every part.
    for (int i = 0; i < 4; ++i)
        addColumnRow(replacement, QString::number(i), "70");
    addPumpRow(replacement, "1", "0.5", "0.5");
    const int start = env.registry.writeCount();
    // The writes of the replacing save, counted in a second registry holding the same old method.
    const int writes = writesOf<CMethodRegistry>([&](CMethodRegistry& probe) { ASSERT_TRUE(probe.StoreMethodRecord(old)); },
                                                 [&](CMethodRegistry& probe) { ASSERT_TRUE(probe.StoreMethodRecord(replacement)); });
    // A lower bound that makes sure the count covers a save of many writes.
    ASSERT_GT(writes, 20);
    // The probe left the registry under test untouched.
    EXPECT_EQ(env.registry.writeCount(), start);
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + " fails");
        env.registry.failNthWrite(n);
        // Whichever write fails, the save returns false and the old method's dump is unchanged.
        EXPECT_FALSE(store().StoreMethodRecord(replacement));
        env.registry.failNthWrite(0);
        ASSERT_EQ(dump(methodsKey), before);
    }
    EXPECT_EQ(journalText(), journalBefore) << "a failed save is not journaled";
    const CMethod back = load("Run");
    EXPECT_EQ(back.ColumnT, "40");
    EXPECT_EQ(back.PumpTimeTT.texts, (QStringList {"0", "5"}));

    // Without a failing write the same replacement is saved.
    ASSERT_TRUE(store().StoreMethodRecord(replacement));
    EXPECT_EQ(load("Run").ColumnT, "65");
    // One entry for the old method and one for the replacement; no failed attempt is counted.
    EXPECT_EQ(journalText().count(encoded("Method saved: ")), 2);
}

// A sequence accepts any method key that opens, so an add that fails must leave no key behind: a method
// without settings would run with -100 degree set points.
TEST_F(MethodStoreTest, AnAddThatFailsAnywhereLeavesNothingBehind)
{
    CMethod existing;
    fill(existing, "Existing");
    addPumpRow(existing, "0", "1", "1");
    ASSERT_TRUE(store().StoreMethodRecord(existing));
    const QString before = dump(methodsKey);
    const QString journalBefore = journalText();
    // From here boxes are answered without queued expectations; the loop only checks their texts.
    env.messageBoxes.answerDefaults(true);

    // "New" makes a new key; "existing" replaces the stored "Existing", differing only in case.
    for (const QString name : {"New", "existing"}) {
        // The writes of a successful add, counted in a second registry of the same content.
        const int writes = writesOf<CMethodRegistry>(
            [&](CMethodRegistry& probe) { ASSERT_TRUE(probe.StoreMethodRecord(existing)); },
            [&](CMethodRegistry& probe) { ASSERT_TRUE(probe.AddMethodKey(name)); });
        ASSERT_GT(writes, 10);
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(name.toStdString() + ": write " + std::to_string(n) + " of " + std::to_string(writes) + " fails");
            // Boxes are cleared per attempt, so each check sees only that attempt's boxes.
            env.messageBoxes.clear();
            env.registry.failNthWrite(n);
            EXPECT_FALSE(store().AddMethodKey(name));
            env.registry.failNthWrite(0);
            EXPECT_EQ(dump(methodsKey), before);
            // Only a key that could not be made is reported, as "Can't Add Method".
            for (const MessageBoxRequest& box : env.messageBoxes.shown())
                EXPECT_EQ(box.text, "Can't Add Method " + name + "!");
        }
    }
    EXPECT_EQ(journalText(), journalBefore) << "a failed add is not journaled";
    EXPECT_FALSE(store().MethodExists("New"));
    // The replacing add failed every time, so the old pump row is still there.
    EXPECT_EQ(load("Existing").PumpTimeTT.texts, QStringList {"0"});
}

TEST_F(MethodStoreTest, NothingIsJournaledWhileTheJournalIsOff)
{
    // With the journal off, a successful save writes no entry.
    configuration.KeepJournal = false;
    CMethod m;
    fill(m, "Quiet");
    ASSERT_TRUE(store().StoreMethodRecord(m));
    EXPECT_EQ(journalText(), "");
}

struct CommaMethodStoreTest : MethodStoreTest {
    CommaMethodStoreTest() : MethodStoreTest()
    {
        // Both the number locale and the separator the check and store read are set to a comma.
        configuration.NumberLocale.decimalSeparator = ",";
        configuration.DecimalSeparator = ",";
    }
};

TEST_F(CommaMethodStoreTest, NumbersAreStoredAsTypedAndParsedWithTheUsersSeparator)
{
    CMethod m;
    fill(m, "Komma");
    m.Pump1Flow = "0,5";
    // Typed with a point, which the comma locale does not read as a separator: the value is 12.
    m.Runtime = "12.5";
    addColumnRow(m, "1,25", "42,5");
    ASSERT_TRUE(store().StoreMethodRecord(m));
    // The stored text is exactly as typed, comma included.
    EXPECT_TRUE(dump(methodsKey + "\\Komma").contains("Pump1Flow = REG_SZ:0,5\n"));
    const CMethod back = load("Komma");
    EXPECT_EQ(back.Pump1Flow, "0,5");
    EXPECT_FLOAT_EQ(back.Pump1FlowValue, 0.5f);
    EXPECT_FLOAT_EQ(back.RuntimeValue, 12.0f) << "the point is no separator here";
    // Timetable cells are parsed with the comma too: 1,25 and 42,5.
    EXPECT_EQ(back.ColumnTimeTT.values, QList<float> {1.25f});
    EXPECT_EQ(back.ColumnTempTT.values, QList<float> {42.5f});
}

} // namespace
