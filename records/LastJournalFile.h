// The name of the journal file the program wrote last, kept between starts in the program's own small
// file in its data folder, so that the next start can make that file whole when a stop left it torn.
#pragma once

#include "platform/GuardedSaveFile.h"
#include "platform/PlatformServices.h"

#include <QString>

class CConfiguration;

class LastJournalFile {
public:
    LastJournalFile(const PlatformServices& services, const CConfiguration& configuration)
        : services(services), configuration(configuration) {}

    struct Reading {
        QString path;    // the journal file named; empty when none is
        QString problem; // why the own file could not be read, when it is there
        QString folder;  // the data folder as it was reached, and what a stopped store left in it
        GuardedSaveFile::Leftovers leftovers;
    };
    // The name in the own file, read back whole (what a stopped store left beside it goes, or is kept
    // where others can write the folder); without the own file (a first start after an update), the
    // settings value LastJournalFile of earlier versions.
    Reading read() const;
    // Puts the name into the own file through the guarded save, over a link, a named pipe or an empty
    // folder of the operator's under the name: the new file flushed, put in place, its folder flushed, and
    // that folder flushed into the one above it. False, with the reason, when it is not on the disk.
    bool store(const QString& path, QString& reason) const;

    // The own file: LastJournalFile in the program's data folder; empty without a data folder.
    QString filePath() const;
    static constexpr char FileName[] = "LastJournalFile";

private:
    const PlatformServices& services;
    const CConfiguration& configuration;
};
