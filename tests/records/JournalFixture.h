// A journal in a temporary folder on the manual clock (15 June 2026, 14:03:07), with KeepJournal on, and
// the hand-written golden files of the journal tests.
#pragma once

#include "platform/RegKey.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/LogHeaderSource.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <gtest/gtest.h>

inline QByteArray readJournalFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline QByteArray golden(const char* name)
{
    const QByteArray bytes = readJournalFile(QString(VEXA_SOURCE_DIR) + "/tests/records/golden/" + name);
    EXPECT_NE(bytes, "<missing>") << name;
    return bytes;
}

// The method of journal_tables.html, journaled there at 09:15:30 as "Method saved: M1".
inline CMethod goldenTablesMethod()
{
    CMethod m;
    m.MethodName = "M1";
    m.ColumnT = "40";
    m.ColumnD = "C18";
    m.ReactorT = "130";
    m.ReactorV = "0.5";
    m.Reagent1D = "A";
    m.Runtime = "30";
    m.EquilTime = "5";
    m.Pump1Flow = "0.3";
    m.Pump2Flow = "0.2";
    m.powerCoolingMethod = true; // never shown
    m.ColumnTimeTT.texts = {"0", "10", "20"};
    m.ColumnTempTT.texts = {"40", "45", "50"};
    m.PumpTimeTT.texts = {"0", "5"};
    m.Pump1FlowTT.texts = {"0.3", "0.4"};
    m.Pump2FlowTT.texts = {"0.2", "0.1"};
    return m;
}

class SerialSource : public LogHeaderSource {
public:
    LogHeaderValues logHeaderValues() const override
    {
        LogHeaderValues v;
        v.SerialNumber = "ZK7";
        return v;
    }
};

struct JournalTest : ::testing::Test {
    JournalTest()
    {
        config.KeepJournal = true;
        config.JournalPath = env.root() + "/journal";
        QDir().mkpath(config.JournalPath);
        // The program's data folder, which the log and the instance lock make at every start.
        QDir().mkpath(env.root() + "/appdata/KelstromLabs");
        env.clock.setLocal(2026, 6, 15, 14, 3, 7);
    }
    QString todaysFile() const { return config.JournalPath + "/Vexa_20260615.html"; }
    // What the first entry of a start flushes of the journal folder's path, as the recording file writer
    // shows it: each folder of the operator's from the journal folder up, into the folder holding it.
    QStringList pathFlushes() const
    {
        QStringList flushes;
        for (QString folder = QFileInfo(config.JournalPath).canonicalFilePath();
             folder != "/" && QFileInfo(folder).ownerId() == ::geteuid();) {
            folder = QFileInfo(folder).path();
            flushes << "sync folder " + folder;
        }
        return flushes;
    }
    // The settings key that a Save makes.
    void makeSettingsKey()
    {
        RegKey key(&env.registry);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, config.InstrumentKeyPath), ERROR_SUCCESS);
    }
    // The program's own file that names the journal file written last: the name and a line end.
    QString lastFileNote() const { return env.root() + "/appdata/KelstromLabs/LastJournalFile"; }
    QByteArray lastFileNoted() const { return readJournalFile(lastFileNote()); }
    void noteLastFile(const QString& path) { writeFile(lastFileNote(), QFile::encodeName(path) + "\n"); }
    // Where earlier versions kept that name: a value in the settings key.
    void keepLastFileInSettings(const QString& path)
    {
        RegKey key(&env.registry);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, config.InstrumentKeyPath), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue("LastJournalFile", path), ERROR_SUCCESS);
    }
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    TestEnvironment env;
    CConfiguration config {env.services, log};
    CLogFile log {env.services, config};
    CDataIntegrityJournal journal {env.services, config, log};
};
