// Starts the test data system (dde_test_server) as a separate process and reads its report lines.
// Every wait is for the process's output and has a cap, so a broken server fails the test instead of
// hanging it; no wait stands in for a result.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class DdeServerProcess {
public:
    static constexpr int CapMs = 10000;

    explicit DdeServerProcess(QString folder) : folder(std::move(folder)) {}
    ~DdeServerProcess() { kill(); }

    static QString program() { return QString(VEXA_BUILD_DIR) + "/tests/dde_test_server"; }

    // Starts the server with `--dir` and the given arguments; true once it said "ready".
    bool start(const QStringList& arguments)
    {
        kill();
        seen.clear();
        unread.clear();
        process.setProgram(program());
        process.setArguments(QStringList {"--dir", folder} + arguments);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start();
        if (!process.waitForStarted(CapMs))
            return false;
        return waitForLine("ready");
    }

    // Reads report lines until one starts with `prefix` (lines read before are skipped); false when
    // the server ended or said nothing of the kind within the cap.
    bool waitForLine(const QString& prefix)
    {
        for (int rounds = 0; rounds < 100; ++rounds) {
            while (!unread.isEmpty()) {
                const QString line = unread.takeFirst();
                if (line.startsWith(prefix))
                    return true;
            }
            if (process.state() != QProcess::Running && process.bytesAvailable() == 0)
                return false;
            if (process.bytesAvailable() == 0 && !process.waitForReadyRead(CapMs / 100))
                continue;
            readLines();
        }
        return false;
    }

    // Every line the server wrote so far, read or not.
    QStringList lines()
    {
        readLines();
        return seen;
    }
    int count(const QString& prefix)
    {
        int n = 0;
        for (const QString& line : lines())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // Ends the server at once, as a crash would: its socket file stays behind.
    void kill()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(CapMs);
    }
    // Asks the server to end; it removes its socket file.
    bool stop()
    {
        if (process.state() == QProcess::NotRunning)
            return true;
        process.terminate();
        return process.waitForFinished(CapMs) && process.exitCode() == 0;
    }

private:
    void readLines()
    {
        while (process.waitForReadyRead(0)) {
        }
        partial += QString::fromUtf8(process.readAllStandardOutput());
        qsizetype end;
        while ((end = partial.indexOf('\n')) >= 0) {
            const QString line = partial.left(end);
            partial.remove(0, end + 1);
            seen << line;
            unread << line;
        }
    }

    QString folder;
    QProcess process;
    QString partial;
    QStringList seen;
    QStringList unread;
};
