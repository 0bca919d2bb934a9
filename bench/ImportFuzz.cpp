// The long fuzz of both importers: random files, damaged export and settings files, and export files cut
// short, each read by both importers into a registry in a temporary folder. Build with
// -DVEXA_SANITIZE=ON -DVEXA_BENCHMARKS=ON and run by hand:
//     ImportFuzz [--files=N] [--seed=S] [benchmark options]
// A crash, a read past a buffer or undefined behaviour stops it; so does a record stored half, or a record
// of a cut export file stored other than whole and as written, with a message on what was found.
#include "editors/CImportExport.h"
#include "editors/NameRule.h"
#include "importexport/RecordText.h"
#include "platform/RegKey.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/CMethodRegistry.h"
#include "records/CSequenceRegistry.h"
#include "records/RegistryHelpers.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>

namespace {

// The file being read, kept for a look when the fuzz stops.
QString currentFile;

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "ImportFuzz: %s\n(the file: %s)\n", what.toUtf8().constData(), currentFile.toUtf8().constData());
    std::abort();
}

// The program's world without a window: the journal off, so that the stores' own work is what is timed.
struct World {
    World()
    {
        env.messageBoxes.answerDefaults(true);
        configuration.KeepJournal = false;
    }
    TestEnvironment env;
    CConfiguration configuration {env.services, log};
    CLogFile log {env.services, configuration};
    CDataIntegrityJournal journal {env.services, configuration, log};
    CImportExport io {env.services, configuration, log, journal};
};

class Generator {
public:
    explicit Generator(quint64 seed) : rng(seed) {}

    int below(int n) { return int(rng() % quint64(n)); }
    bool chance(int percent) { return below(100) < percent; }

    // A text of format characters, blanks, 8-bit and wide characters; quotes only when `quotes`.
    QString text(int maxLength, bool quotes)
    {
        static const char16_t pieces[] = {u'a', u'Z', u'0', u'9', u'.', u',', u' ', u'\t', u'<', u'>', u'/', u'=',
                                          u'\\', u';', u'\n', u'\r', 0x07, 0xB0, 0xFC, 0x20AC, 0xFEFF};
        QString out;
        const int length = below(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            const int pick = below(int(std::size(pieces)) + 3);
            if (pick < int(std::size(pieces)))
                out += QChar(pieces[pick]);
            else if (pick == int(std::size(pieces)))
                out += QString::fromUcs4(U"\U0001D11E");
            else if (quotes && pick == int(std::size(pieces)) + 1)
                out += u'"';
            else
                out += QChar(u'a' + below(26));
        }
        return out;
    }

    // A valid record name, unique apart from case within one file.
    QString name(int index) { return QString("R%1 ").arg(index) + text(12, false).remove(u'\\'); }

    CMethod method(int index)
    {
        MethodTexts t(name(index), chance(50), chance(50));
        for (QString* s : {&t.ColumnT, &t.ColumnD, &t.ReactorT, &t.ReactorV, &t.Reagent1D, &t.Reagent2D, &t.Runtime,
                           &t.EquilTime, &t.Pump1Flow, &t.Pump2Flow})
            *s = text(20, false);
        // The store leaves out rows without a time, so every row has one.
        for (int r = below(5); r > 0; --r)
            t.pumpRows.push_back({"t" + text(6, false), text(6, false), text(6, false)});
        for (int r = below(4); r > 0; --r)
            t.columnRows.push_back({"t" + text(6, false), text(6, false)});
        return makeMethod(t);
    }

    CSequence sequence(int index)
    {
        std::vector<std::pair<QString, QString>> lines;
        for (int l = below(5); l > 0; --l)
            lines.push_back({"m" + text(10, false), text(4, false)});
        return makeSequence(name(index), lines);
    }

    // An export file of whole records, and for each record where its closing line has been read far
    // enough to count (its "/method" or "/sequence", since ">" is dropped anyway) and its text.
    struct Export {
        QByteArray bytes;
        struct Record {
            qsizetype closedAt;
            bool isMethod;
            QString name;
            QString described;
        };
        std::vector<Record> records;
    };
    Export exportFile()
    {
        Export e;
        const int count = 1 + below(4);
        for (int i = 0; i < count; ++i) {
            QString element;
            Export::Record record;
            if (chance(60)) {
                const CMethod m = method(i);
                element = CImportExport::FormatMethodElement(m);
                record = {0, true, m.MethodName, describe(m)};
            } else {
                const CSequence s = sequence(i);
                element = CImportExport::FormatSequenceElement(s);
                record = {0, false, s.SequenceName, describe(s)};
            }
            // The closing line is the last; it counts once its name is complete.
            const qsizetype closing = element.lastIndexOf(u'<');
            record.closedAt = e.bytes.size() + 2 * (element.indexOf(u'>', closing));
            e.bytes += utf16le(element);
            e.records.push_back(record);
        }
        return e;
    }

    QByteArray savFile()
    {
        static const char* const keys[] = {"Name", "ColumnT", "ColumnD", "ReactorT", "ReactorV", "Reagent1D",
                                           "Reagent2D", "Runtime", "EquilTime", "Pump1Flow", "Pump2Flow",
                                           "flushMethod", "powerCoolingMethod", "PumpFlowTT1", "ColTempTT1",
                                           "SequenceLine1", "Other"};
        QByteArray out;
        for (int r = 1 + below(4); r > 0; --r) {
            out += chance(50) ? "[Method" : "[Sequence";
            out += QByteArray::number(r) + "]\n";
            for (int k = below(8); k > 0; --k) {
                out += keys[below(int(std::size(keys)))];
                if (chance(90))
                    out += "=" + text(12, true).toUtf8();
                out += chance(10) ? "\r\n" : "\n";
            }
        }
        return out;
    }

    QByteArray randomBytes()
    {
        QByteArray out(below(600), Qt::Uninitialized);
        for (char& c : out)
            c = char(rng());
        return out;
    }

    // Damage: bytes changed, put in, taken out, repeated or moved, and pieces of the formats put in.
    QByteArray mutate(QByteArray bytes, bool wide)
    {
        static const char* const pieces[] = {"\"", "<", ">", "/", "=", " ", "\n", "\n\n", "\a", "<method name=\"X\">\n",
                                             "</method>\n", "<sequence name=\"Y\">\n", "</sequence>\n",
                                             "<methodFlowTT>\n", "\t\t<option time=\"1\" />\n", "[Method9]\n",
                                             "Name=Z\n", "SequenceLine=Q;1\n"};
        for (int n = 1 + below(6); n > 0; --n) {
            const qsizetype at = bytes.isEmpty() ? 0 : below(int(bytes.size()));
            switch (below(6)) {
            case 0:
                if (!bytes.isEmpty())
                    bytes[at] = char(rng());
                break;
            case 1: {
                const QString piece = QString::fromLatin1(pieces[below(int(std::size(pieces)))]);
                bytes.insert(wide ? at & ~qsizetype(1) : at, wide ? utf16le(piece) : piece.toLatin1());
                break;
            }
            case 2:
                bytes.remove(at, below(40));
                break;
            case 3:
                bytes.insert(at, bytes.mid(below(int(bytes.size()) + 1), below(80)));
                break;
            case 4:
                bytes.truncate(at);
                break;
            default:
                bytes.insert(at, randomBytes().left(8));
                break;
            }
        }
        return bytes;
    }

private:
    std::mt19937_64 rng;
};

// Every stored method has its ten texts, its two flags and both timetable keys, rows numbered from 1
// with every value; every stored sequence has lines numbered from 0000001, each with a method name
// and a repeat text.
struct StoreCheck {
    explicit StoreCheck(World& w) : world(w) {}

    void values(RegKey& key, std::initializer_list<const char*> texts, const QString& where)
    {
        std::vector<RegNamedValue> found;
        world.env.registry.listValues(key, &found);
        std::map<QString, DWORD> types;
        for (const RegNamedValue& v : found)
            types[v.name.toLower()] = v.value.type;
        for (const char* name : texts)
            if (types[QString(name).toLower()] != REG_SZ)
                fail(where + ": no text " + name);
    }

    void rows(RegKey& methodKey, const char* table, std::initializer_list<const char*> texts, const QString& where)
    {
        RegKey rowsKey(&world.env.registry);
        if (rowsKey.Open(methodKey, table, KEY_READ) != ERROR_SUCCESS)
            fail(where + ": no " + table);
        const QStringList names = enumerateSubkeys(rowsKey);
        for (qsizetype i = 0; i < names.size(); ++i) {
            RegKey row(&world.env.registry);
            if (row.Open(rowsKey, QString::number(i + 1), KEY_READ) != ERROR_SUCCESS)
                fail(where + ": rows not numbered 1 to " + QString::number(names.size()));
            values(row, texts, where + "\\" + table);
        }
    }

    // Hands each stored record of the store at `path` to `check`; returns how many there are.
    int records(const QString& path, const char* kind, const std::function<void(RegKey&, const QString&)>& check)
    {
        RegKey all(&world.env.registry);
        if (all.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS)
            return 0;
        const QStringList names = enumerateSubkeys(all);
        for (const QString& name : names) {
            if (!IsValidRecordName(name))
                fail(QString("a ") + kind + " under a refused name: " + name);
            RegKey key(&world.env.registry);
            key.Open(all, name, KEY_READ);
            check(key, name);
        }
        return int(names.size());
    }

    int methods(const QString& path)
    {
        return records(path, "method", [this](RegKey& key, const QString& name) {
            values(key, {"ColumnT", "ColumnD", "ReactorT", "ReactorV", "Reagent1D", "Reagent2D", "Runtime", "EquilTime",
                         "Pump1Flow", "Pump2Flow"}, name);
            DWORD flag = 0;
            if (key.QueryDWORDValue("flushMethod", flag) != ERROR_SUCCESS
                || key.QueryDWORDValue("powerCoolingMethod", flag) != ERROR_SUCCESS)
                fail(name + ": a flag is missing");
            rows(key, "Columns", {"time", "1"}, name);
            rows(key, "Pumps", {"time", "1", "2"}, name);
        });
    }

    int sequences(const QString& path)
    {
        return records(path, "sequence", [this](RegKey& key, const QString& name) {
            const QStringList lines = enumerateSubkeys(key);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i] != QString::asprintf("%07d", int(i + 1)))
                    fail(name + ": lines not numbered from 0000001");
                RegKey line(&world.env.registry);
                line.Open(key, lines[i], KEY_READ);
                values(line, {"Name", "Repeat"}, name + "\\" + lines[i]);
            }
        });
    }

    World& world;
};

void emptyRegistry(World& w)
{
    RegKey root(&w.env.registry);
    if (root.Open(HKEY_CURRENT_USER, w.configuration.RegistryRoot, KEY_ALL_ACCESS) == ERROR_SUCCESS) {
        root.RecurseDeleteKey("Methods");
        root.RecurseDeleteKey("Sequences");
    }
}

// An export file cut at `length` bytes gives exactly the records whose closing line it holds, as written.
void checkCutExport(World& w, const Generator::Export& e, qsizetype length)
{
    CMethodRegistry methods(w.env.services, w.configuration, w.journal);
    CSequenceRegistry sequences(w.env.services, w.configuration, w.journal);
    QStringList methodNames;
    QStringList sequenceNames;
    methods.ListMethodNames(methodNames);
    sequences.ListSequenceNames(sequenceNames);
    qsizetype wholeMethods = 0;
    qsizetype wholeSequences = 0;
    for (const auto& record : e.records) {
        if (record.closedAt > length)
            continue;
        QString stored;
        if (record.isMethod) {
            ++wholeMethods;
            CMethod m;
            m.MethodName = record.name;
            if (methods.LoadMethodRecord(m))
                stored = describe(m);
        } else {
            ++wholeSequences;
            CSequence s;
            s.SequenceName = record.name;
            if (sequences.LoadSequenceRecord(s))
                stored = describe(s);
        }
        if (stored != record.described)
            fail("cut at " + QString::number(length) + ": stored\n" + stored + "\nwritten\n" + record.described);
    }
    if (methodNames.size() != wholeMethods || sequenceNames.size() != wholeSequences)
        fail("cut at " + QString::number(length) + ": a record stored that the file does not hold whole");
}

quint64 fileCount = 1'000'000;
quint64 seed = 20260615;

void BM_ImportFuzz(benchmark::State& state)
{
    World world;
    Generator generate(seed);
    StoreCheck check(world);
    const QString file = world.env.root() + "/fuzz.exp";
    currentFile = file;
    const QString methodsPath = world.configuration.RegistryRoot + "\\Methods";
    const QString sequencesPath = world.configuration.RegistryRoot + "\\Sequences";
    qint64 stored = 0;
    qint64 cutFiles = 0;

    for (auto _ : state) {
        QByteArray bytes;
        const int kind = generate.below(10);
        Generator::Export cut;
        qsizetype cutAt = -1;
        if (kind < 2) {
            bytes = generate.randomBytes();
        } else if (kind < 5) {
            bytes = generate.mutate(generate.exportFile().bytes, true);
        } else if (kind < 8) {
            bytes = generate.mutate(generate.savFile(), false);
        } else {
            cut = generate.exportFile();
            cutAt = generate.below(int(cut.bytes.size()) + 1);
            bytes = cut.bytes.left(cutAt);
        }
        {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
                fail("cannot write the fuzz file");
        }

        world.io.ImportExpFile(file);
        if (cutAt >= 0) {
            checkCutExport(world, cut, cutAt);
            ++cutFiles;
        }
        world.io.ImportSavFile(file);
        const int found = check.methods(methodsPath) + check.sequences(sequencesPath);
        stored += found;
        if (found > 0)
            emptyRegistry(world);
        world.env.messageBoxes.clear();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["files"] = double(state.iterations());
    state.counters["cut exports"] = double(cutFiles);
    state.counters["records stored"] = double(stored);
}

} // namespace

int main(int argc, char** argv)
{
    // Our own options first; the rest goes to the benchmark library.
    std::vector<char*> rest {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--files=", 8) == 0)
            fileCount = std::strtoull(argv[i] + 8, nullptr, 10);
        else if (std::strncmp(argv[i], "--seed=", 7) == 0)
            seed = std::strtoull(argv[i] + 7, nullptr, 10);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::RegisterBenchmark("BM_ImportFuzz", BM_ImportFuzz)
        ->Iterations(benchmark::IterationCount(fileCount))
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
