// The soak of the whole headless program over many seeds: two virtual hours each under an impatient
// operator and an unreliable instrument. Prints every failing seed with what it broke and a summary.
//   SoakBench                      seeds 1-1000
//   SoakBench --seed 417           one seed, to replay a failure
//   SoakBench --from 1 --to 200    a range of seeds
//   SoakBench --hours 6            another span of virtual time per seed
//   SoakBench --seed 417 --verbose every action of the run as it happens
//   SoakBench --seed 417 --keep    keeps the run's log files and journal and prints where they are
#include "support/SoakRun.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    quint32 from = 1;
    quint32 to = 1000;
    double hours = 2.0;
    bool verbose = false;
    bool keep = false;
    for (int i = 1; i < argc; i += 2) {
        const char* option = argv[i];
        if (std::strcmp(option, "--verbose") == 0 || std::strcmp(option, "--keep") == 0) {
            (option[2] == 'v' ? verbose : keep) = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", option);
            return 2;
        }
        const unsigned long value = std::strtoul(argv[i + 1], nullptr, 10);
        if (std::strcmp(option, "--seed") == 0) {
            from = to = quint32(value);
        } else if (std::strcmp(option, "--from") == 0) {
            from = quint32(value);
        } else if (std::strcmp(option, "--to") == 0) {
            to = quint32(value);
        } else if (std::strcmp(option, "--hours") == 0) {
            hours = std::strtod(argv[i + 1], nullptr);
        } else {
            std::fprintf(stderr, "usage: %s [--seed N | --from A --to B] [--hours H] [--verbose] [--keep]\n", argv[0]);
            return 2;
        }
    }
    const qint64 spanMs = qint64(hours * 3600.0 * 1000.0);
    QElapsedTimer wall;
    wall.start();
    int failures = 0;
    double virtualHours = 0.0;
    QByteArray failedSeeds;
    std::array<long, 20> modeEntries {};
    long runsStarted = 0;
    for (quint32 seed = from; seed <= to; ++seed) {
        SoakRun run(seed, spanMs);
        run.setVerbose(verbose);
        run.keepFiles(keep);
        const SoakResult result = run.run();
        if (keep)
            std::printf("seed %u: files kept in %s\n", seed, qPrintable(run.folder()));
        virtualHours += double(result.virtualMs) / 3600000.0;
        for (size_t m = 0; m < modeEntries.size(); ++m)
            modeEntries[m] += result.modeEntries[m];
        runsStarted += result.runsStarted;
        if (!result.passed) {
            ++failures;
            failedSeeds += QByteArray::number(seed) + " ";
            std::printf("%s\n\n", qPrintable(result.describe()));
            std::fflush(stdout);
        }
        if (seed == to)
            break;
    }
    const quint32 seeds = to - from + 1;
    std::printf("soak: %u seeds, %.1f virtual hours, %.1f s wall time, %d failed%s%s\n", seeds, virtualHours,
                double(wall.elapsed()) / 1000.0, failures, failures ? ": " : "", failedSeeds.constData());
    std::printf("exercised: %ld runs of sequences started; modes entered:", runsStarted);
    for (size_t m = 0; m < modeEntries.size(); ++m) {
        if (modeEntries[m])
            std::printf(" %zu:%ld", m, modeEntries[m]);
    }
    std::printf("\n");
    return failures ? 1 : 0;
}
