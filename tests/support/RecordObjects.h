// The settings object, the log and the journal of one program, built as the application builds them
// (they need one another), for tests that use the three outside an application object.
#pragma once

#include "platform/PlatformServices.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"

struct RecordObjects {
    explicit RecordObjects(const PlatformServices& services)
        : configuration(services, log), log(services, configuration), journal(services, configuration, log)
    {
    }
    CConfiguration configuration;
    CLogFile log;
    CDataIntegrityJournal journal;
};
