// The method store: one registry key per method below Software\KelstromLabs\Vexa\Methods, moved to and
// from CMethod records. Each user makes one for the operation at hand; nothing is kept between
// operations.
#pragma once

#include "platform/PlatformServices.h"
#include "platform/RegKey.h"
#include "records/TimetableColumn.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

class CConfiguration;
class CDataIntegrityJournal;
class CMethod;

class CMethodRegistry : public RegKey {
public:
    CMethodRegistry(const PlatformServices& services, const CConfiguration& configuration,
                    CDataIntegrityJournal& journal);

    // Stores an empty method of that name, replacing one that exists, and makes the methods key when it
    // does not exist yet. False, with "Can't Add Method %s!", when the name is no valid key name or the
    // method cannot be stored.
    bool AddMethodKey(const QString& name);
    // Appends every stored method name to `combo`, which is not emptied first.
    void FillMethodCombo(QStringList& combo);
    // Empties `list`, then adds every stored method name, in the registry's order.
    void ListMethodNames(QStringList& list);
    // Deletes the method with everything below it; "Can't Delete Method %s!" when that fails, also for
    // an empty name or one holding "\" (which would reach other keys).
    bool DeleteMethodKey(const QString& name);
    // Fills the record named by its MethodName; false (and the record reset) when it cannot be opened.
    bool LoadMethodRecord(CMethod& record);
    // Replaces the stored method by the record in one transaction and journals it; on any failure the
    // old method is left whole, the result is false and nothing is journaled. A record that holds a text
    // longer than RecordTextMaxLength characters, its name included, is refused the same way.
    bool StoreMethodRecord(const CMethod& record);
    // True when a method of that name can be opened.
    bool MethodExists(const QString& name);

    QString MethodsKeyPath;

private:
    // One timetable column of a row key: the value name and the column it fills.
    struct RowValue {
        const char* valueName;
        TimetableColumn* column;
    };
    void showWarning(const QString& text);
    void appendMethodNames(QStringList& names);
    LONG writeRecord(RegKey& methodKey, const CMethod& record);
    void loadTimetable(const QString& path, std::initializer_list<RowValue> values);

    const PlatformServices& services;
    const CConfiguration& configuration;
    CDataIntegrityJournal& journal;
};
