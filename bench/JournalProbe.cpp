// Writes one journal entry as the user who runs it, into a folder and under a label given on the command
// line, and prints what the operator would learn: the log lines and the text of the box. Exits 0 when
// the entry was written, 1 when it was lost. bench/shared-journal.sh runs it as two users in one folder.
//   JournalProbe FOLDER [LABEL [TEXT]]
#include "platform/Clock.h"
#include "platform/PlatformServices.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"

#include <QTemporaryDir>

#include <cstdio>

namespace {
struct Program {
    explicit Program(const QString& logRoot)
    {
        services.clock = &clock;
        services.paths = PlatformPaths::under(logRoot);
    }
    SystemClock clock;
    PlatformServices services;
    CConfiguration configuration {services, log};
    CLogFile log {services, configuration};
    CDataIntegrityJournal journal {services, configuration, log};
};
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [LABEL [TEXT]]\n", argv[0]);
        return 2;
    }
    QTemporaryDir logs; // the log lines are printed, the log files are not kept
    Program program(logs.path());
    program.configuration.KeepJournal = true;
    program.configuration.JournalPath = QString::fromLocal8Bit(argv[1]);
    program.configuration.InstrumentLabel = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    program.log.addLineObserver([](const QString& line) { std::printf("log: %s\n", qPrintable(line)); });
    program.log.open();
    program.journal.JournalWriteLine(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString("Probe entry"));
    const QString notice = program.journal.takeFailureNotice();
    std::printf("file: %s\n", qPrintable(program.journal.JournalFilePath()));
    if (notice.isEmpty()) {
        std::printf("written\n");
        return 0;
    }
    std::printf("box: %s\n", qPrintable(QString(notice).replace('\n', " | ")));
    return 1;
}
