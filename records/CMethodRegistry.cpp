// Method store on the registry stand-in.
#include "records/CMethodRegistry.h"

#include "platform/MessageBoxService.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CMethod.h"
#include "records/RecordTextLimit.h"
#include "records/RegistryHelpers.h"

#include <algorithm>

CMethodRegistry::CMethodRegistry(const PlatformServices& services, const CConfiguration& configuration,
                                 CDataIntegrityJournal& journal)
    : RegKey(services.registry), services(services), configuration(configuration), journal(journal)
{
    MethodsKeyPath = configuration.RegistryRoot + "\\Methods";
    Attach(HKEY_CURRENT_USER);
}

void CMethodRegistry::showWarning(const QString& text)
{
    if (services.messageBoxes)
        services.messageBoxes->show(text, "Warning", MbButtons::Ok);
}

bool CMethodRegistry::AddMethodKey(const QString& name)
{
    CMethod method;
    method.Clear();
    method.MethodName = name;
    // The store makes the methods key along with the method, so that Add works on a fresh installation
    // too, and replaces the key whole: a failure leaves nothing half made. The name becomes one key name;
    // the store refuses an empty one or one holding "\", which would reach other keys. The editor goes
    // on as if the method were there, so every failure is told here.
    const bool stored = StoreMethodRecord(method);
    if (!stored)
        showWarning("Can't Add Method " + name + "!");
    return stored;
}

void CMethodRegistry::appendMethodNames(QStringList& names)
{
    if (Open(HKEY_CURRENT_USER, MethodsKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return;
    names << enumerateSubkeys(*this);
    Close();
}

void CMethodRegistry::FillMethodCombo(QStringList& combo)
{
    appendMethodNames(combo);
}

void CMethodRegistry::ListMethodNames(QStringList& list)
{
    list.clear();
    appendMethodNames(list);
}

bool CMethodRegistry::DeleteMethodKey(const QString& name)
{
    if (Open(HKEY_CURRENT_USER, MethodsKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return false;
    // An empty name would delete the whole store.
    const bool deleted = CheckKeyName(name) == ERROR_SUCCESS && RecurseDeleteKey(name) == ERROR_SUCCESS;
    Close();
    if (!deleted)
        showWarning("Can't Delete Method " + name + "!");
    return deleted;
}

namespace {
// Row keys in the order of their numbers (1, 2, ..., 9, 10, ...); names that are no number follow in
// the registry's order.
QStringList inRowOrder(QStringList names)
{
    auto number = [](const QString& name) {
        bool digits = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) { return c >= '0' && c <= '9'; });
        bool ok = false;
        const qulonglong n = digits ? name.toULongLong(&ok) : 0;
        return ok ? n : ~0ull;
    };
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return number(a) < number(b); });
    return names;
}
}

void CMethodRegistry::loadTimetable(const QString& path, std::initializer_list<RowValue> values)
{
    RegKey table(database());
    if (table.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return;
    for (const QString& rowName : inRowOrder(enumerateSubkeys(table))) {
        RegKey row(database());
        if (row.Open(table, rowName, KEY_ALL_ACCESS) != ERROR_SUCCESS)
            continue;
        // A row keeps its place in every column: a value that cannot be read is an empty cell.
        for (const RowValue& v : values) {
            QString text;
            readRegistryText(row, v.valueName, text);
            v.column->texts << text;
            v.column->values << configuration.ParseSettingFloat(text);
        }
    }
}

bool CMethodRegistry::LoadMethodRecord(CMethod& record)
{
    record.Reset();
    const QString& name = record.MethodName;
    if (CheckKeyName(name) != ERROR_SUCCESS)
        return false;
    const QString path = MethodsKeyPath + "\\" + name;
    if (Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return false;

    struct Setting {
        const char* valueName;
        QString* text;
        float* value;
    };
    const Setting settings[] = {
        {"ColumnT", &record.ColumnT, &record.ColumnTValue},     {"ColumnD", &record.ColumnD, nullptr},
        {"ReactorT", &record.ReactorT, &record.ReactorTValue},  {"ReactorV", &record.ReactorV, nullptr},
        {"Reagent1D", &record.Reagent1D, nullptr},              {"Reagent2D", &record.Reagent2D, nullptr},
        {"Runtime", &record.Runtime, &record.RuntimeValue},     {"EquilTime", &record.EquilTime, &record.EquilTimeValue},
        {"Pump1Flow", &record.Pump1Flow, &record.Pump1FlowValue}, {"Pump2Flow", &record.Pump2Flow, &record.Pump2FlowValue},
    };
    // A setting that cannot be read stays empty with the value Reset gave it (-100 for temperatures).
    for (const Setting& s : settings)
        if (readRegistryText(*this, s.valueName, *s.text) && s.value)
            *s.value = configuration.ParseSettingFloat(*s.text);
    DWORD flag = 0;
    record.flushMethod = QueryDWORDValue("flushMethod", flag) == ERROR_SUCCESS && flag != 0;
    record.powerCoolingMethod = QueryDWORDValue("powerCoolingMethod", flag) == ERROR_SUCCESS && flag != 0;
    Close();

    loadTimetable(path + "\\Columns", {{"1", &record.ColumnTempTT}, {"time", &record.ColumnTimeTT}});
    loadTimetable(path + "\\Pumps",
                  {{"1", &record.Pump1FlowTT}, {"2", &record.Pump2FlowTT}, {"time", &record.PumpTimeTT}});
    return true;
}

namespace {
// Writes the rows of one timetable below `tableKey`: rows with an empty time are left out and use no
// number, so the row keys are 1, 2, 3, ... without gaps.
LONG writeTimetable(RegKey& tableKey, const TimetableColumn& time, std::initializer_list<std::pair<const char*, const TimetableColumn*>> cells)
{
    int number = 0;
    for (qsizetype i = 0; i < time.texts.size(); ++i) {
        if (time.texts[i].isEmpty())
            continue;
        RegKey row(tableKey.database());
        LONG rc = row.Create(tableKey, QString::number(++number));
        if (rc == ERROR_SUCCESS)
            rc = row.SetStringValue("time", time.texts[i]);
        for (const auto& [valueName, column] : cells)
            if (rc == ERROR_SUCCESS)
                rc = row.SetStringValue(valueName, column->texts.value(i));
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    return ERROR_SUCCESS;
}
}

LONG CMethodRegistry::writeRecord(RegKey& methodKey, const CMethod& record)
{
    const std::pair<const char*, const QString*> texts[] = {
        {"ColumnT", &record.ColumnT},     {"ColumnD", &record.ColumnD},     {"ReactorT", &record.ReactorT},
        {"ReactorV", &record.ReactorV},   {"Reagent1D", &record.Reagent1D}, {"Reagent2D", &record.Reagent2D},
        {"Runtime", &record.Runtime},     {"EquilTime", &record.EquilTime}, {"Pump1Flow", &record.Pump1Flow},
        {"Pump2Flow", &record.Pump2Flow},
    };
    LONG rc = ERROR_SUCCESS;
    for (const auto& [valueName, text] : texts)
        if (rc == ERROR_SUCCESS)
            rc = methodKey.SetStringValue(valueName, *text);
    if (rc == ERROR_SUCCESS)
        rc = methodKey.SetDWORDValue("flushMethod", record.flushMethod ? 1 : 0);
    if (rc == ERROR_SUCCESS)
        rc = methodKey.SetDWORDValue("powerCoolingMethod", record.powerCoolingMethod ? 1 : 0);

    RegKey columns(database());
    if (rc == ERROR_SUCCESS)
        rc = columns.Create(methodKey, "Columns");
    if (rc == ERROR_SUCCESS)
        rc = writeTimetable(columns, record.ColumnTimeTT, {{"1", &record.ColumnTempTT}});
    RegKey pumps(database());
    if (rc == ERROR_SUCCESS)
        rc = pumps.Create(methodKey, "Pumps");
    if (rc == ERROR_SUCCESS)
        rc = writeTimetable(pumps, record.PumpTimeTT, {{"1", &record.Pump1FlowTT}, {"2", &record.Pump2FlowTT}});
    return rc;
}

bool CMethodRegistry::StoreMethodRecord(const CMethod& record)
{
    // A text the load could not read back would come back empty, and the next save would lose it.
    if (CheckKeyName(record.MethodName) != ERROR_SUCCESS || HoldsOverlongText(RecordTexts(record)))
        return false;
    const LONG rc = replaceKeyWhole(*this, MethodsKeyPath + "\\" + record.MethodName,
                                    [&](RegKey& methodKey) { return writeRecord(methodKey, record); });
    Close();
    if (rc != ERROR_SUCCESS)
        return false;
    journal.JournalWriteMethod("Method saved: ", record);
    return true;
}

bool CMethodRegistry::MethodExists(const QString& name)
{
    CMethod method;
    method.MethodName = name;
    return LoadMethodRecord(method);
}
