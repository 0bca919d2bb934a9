// The sequence store: one registry key per sequence below Software\KelstromLabs\Vexa\Sequences with one
// numbered subkey per line, moved to and from CSequence records. Each user makes one for the operation
// at hand; nothing is kept between operations.
#pragma once

#include "platform/PlatformServices.h"
#include "platform/RegKey.h"

#include <QString>
#include <QStringList>

class CConfiguration;
class CDataIntegrityJournal;
class CSequence;

class CSequenceRegistry : public RegKey {
public:
    CSequenceRegistry(const PlatformServices& services, const CConfiguration& configuration,
                      CDataIntegrityJournal& journal);

    // Creates an empty sequence key. False when the sequences key does not exist, or (with "Can't Add
    // Sequence!") when the name is no valid key name or the key cannot be made. Nothing is journaled.
    bool AddSequenceKey(const QString& name);
    // Opens, and on a fresh installation creates, the key that holds the sequences; false when it can
    // be neither opened nor created. Nothing is shown.
    bool CreateSequencesKey();
    // Empties `list`, then adds every stored sequence name, in the registry's order.
    void ListSequenceNames(QStringList& list);
    // Deletes the sequence with its lines; "Can't Delete Sequence!" when that fails, also for an empty
    // name or one holding "\".
    bool DeleteSequenceKey(const QString& name);
    // Fills the lines of the record named by its SequenceName; false (and no lines) when it cannot be
    // opened.
    bool LoadSequenceRecord(CSequence& record);
    // Replaces the stored sequence by the record in one transaction and journals it; on any failure the
    // old sequence is left whole, the result is false and nothing is journaled. A record that holds a text
    // longer than RecordTextMaxLength characters, its name included, is refused the same way.
    bool StoreSequenceRecord(const CSequence& record);

    QString SequencesKeyPath;

private:
    void showInfo(const QString& text);
    LONG writeLines(RegKey& sequenceKey, const CSequence& record);

    const PlatformServices& services;
    const CConfiguration& configuration;
    CDataIntegrityJournal& journal;
};
