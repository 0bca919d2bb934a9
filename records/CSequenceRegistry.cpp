// Sequence store on the registry stand-in.
#include "records/CSequenceRegistry.h"

#include "platform/MessageBoxService.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CSequence.h"
#include "records/RecordTextLimit.h"
#include "records/RegistryHelpers.h"

CSequenceRegistry::CSequenceRegistry(const PlatformServices& services, const CConfiguration& configuration,
                                     CDataIntegrityJournal& journal)
    : RegKey(services.registry), services(services), configuration(configuration), journal(journal)
{
    SequencesKeyPath = configuration.RegistryRoot + "\\Sequences";
    Attach(HKEY_CURRENT_USER);
}

void CSequenceRegistry::showInfo(const QString& text)
{
    if (services.messageBoxes)
        services.messageBoxes->show(text, "Info", MbButtons::Ok);
}

bool CSequenceRegistry::AddSequenceKey(const QString& name)
{
    if (Open(HKEY_CURRENT_USER, SequencesKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return false;
    // The name becomes one key name: an empty one or one holding "\" would reach other keys.
    const bool created = CheckKeyName(name) == ERROR_SUCCESS &&
                         Create(HKEY_CURRENT_USER, SequencesKeyPath + "\\" + name) == ERROR_SUCCESS;
    Close();
    if (!created)
        showInfo("Can't Add Sequence!");
    return created;
}

bool CSequenceRegistry::CreateSequencesKey()
{
    const bool created = Create(HKEY_CURRENT_USER, SequencesKeyPath) == ERROR_SUCCESS;
    Close();
    return created;
}

void CSequenceRegistry::ListSequenceNames(QStringList& list)
{
    list.clear();
    if (Open(HKEY_CURRENT_USER, SequencesKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return;
    list << enumerateSubkeys(*this);
    Close();
}

bool CSequenceRegistry::DeleteSequenceKey(const QString& name)
{
    if (Open(HKEY_CURRENT_USER, SequencesKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return false;
    // An empty name would delete the whole store.
    const bool deleted = CheckKeyName(name) == ERROR_SUCCESS && RecurseDeleteKey(name) == ERROR_SUCCESS;
    Close();
    if (!deleted)
        showInfo("Can't Delete Sequence!");
    return deleted;
}

bool CSequenceRegistry::LoadSequenceRecord(CSequence& record)
{
    record.ClearLines();
    if (CheckKeyName(record.SequenceName) != ERROR_SUCCESS)
        return false;
    if (Open(HKEY_CURRENT_USER, SequencesKeyPath + "\\" + record.SequenceName, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return false;
    // The line keys all have seven digits, so the registry's sorted order is the line order.
    for (const QString& lineName : enumerateSubkeys(*this)) {
        RegKey line(database());
        if (line.Open(*this, lineName, KEY_ALL_ACCESS) != ERROR_SUCCESS)
            continue;
        // A line keeps its place in every list: a value that cannot be read is an empty text.
        QString method;
        QString repeat;
        readRegistryText(line, "Name", method);
        readRegistryText(line, "Repeat", repeat);
        record.MethodNames << method;
        record.RepeatTexts << repeat;
        record.RepeatCounts << configuration.ParseSettingInt(repeat);
    }
    Close();
    return true;
}

LONG CSequenceRegistry::writeLines(RegKey& sequenceKey, const CSequence& record)
{
    int number = 0;
    for (qsizetype i = 0; i < record.MethodNames.size(); ++i) {
        if (record.MethodNames[i].isEmpty())
            continue;
        RegKey line(database());
        LONG rc = line.Create(sequenceKey, QString::asprintf("%07d", ++number));
        if (rc == ERROR_SUCCESS)
            rc = line.SetStringValue("Name", record.MethodNames[i]);
        if (rc == ERROR_SUCCESS)
            rc = line.SetStringValue("Repeat", record.RepeatTexts.value(i));
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    return ERROR_SUCCESS;
}

bool CSequenceRegistry::StoreSequenceRecord(const CSequence& record)
{
    // A line whose method name or runs the load could not read back would come back empty, and the
    // next save would lose it.
    if (CheckKeyName(record.SequenceName) != ERROR_SUCCESS || HoldsOverlongText(RecordTexts(record)))
        return false;
    const LONG rc = replaceKeyWhole(*this, SequencesKeyPath + "\\" + record.SequenceName,
                                    [&](RegKey& sequenceKey) { return writeLines(sequenceKey, record); });
    Close();
    if (rc != ERROR_SUCCESS)
        return false;
    journal.JournalWriteSequence("Sequence saved: ", record);
    return true;
}
