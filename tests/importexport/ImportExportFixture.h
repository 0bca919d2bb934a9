// A test world for export and import: a registry and a journal in a temporary folder, the stores to put
// records in and read them back, and files written from bytes.
#pragma once

#include "RecordText.h"

#include "editors/CImportExport.h"
#include "platform/RegKey.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"
#include "records/CSequence.h"
#include "records/CSequenceRegistry.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <optional>

struct ImportExportFixture : ::testing::Test {
    ImportExportFixture()
    {
        configuration.KeepJournal = true;
        configuration.JournalPath = env.root() + "/journal/";
        QDir().mkpath(configuration.JournalPath);
        QDir().mkpath(env.root() + "/files");
    }
    ~ImportExportFixture() override
    {
        EXPECT_EQ(env.messageBoxes.pending(), 0) << "a scripted box was not shown";
    }

    QString path(const QString& name) const { return env.root() + "/files/" + name; }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    // An export file from its text.
    QString writeExp(const QString& name, const QString& text) const { return writeFile(name, utf16le(text)); }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }
    static QByteArray golden(const QString& name) { return readFile(QString(VEXA_SOURCE_DIR) + "/tests/importexport/golden/" + name); }

    bool store(const CMethod& m) { return CMethodRegistry(env.services, configuration, journal).StoreMethodRecord(m); }
    bool store(const CSequence& s) { return CSequenceRegistry(env.services, configuration, journal).StoreSequenceRecord(s); }
    QStringList methodNames()
    {
        QStringList names;
        CMethodRegistry(env.services, configuration, journal).ListMethodNames(names);
        return names;
    }
    QStringList sequenceNames()
    {
        QStringList names;
        CSequenceRegistry(env.services, configuration, journal).ListSequenceNames(names);
        return names;
    }
    // The stored method as text; empty when there is none of that name.
    QString storedMethod(const QString& name)
    {
        CMethod m;
        m.MethodName = name;
        return CMethodRegistry(env.services, configuration, journal).LoadMethodRecord(m) ? describe(m) : QString();
    }
    QString storedSequence(const QString& name)
    {
        CSequence s;
        s.SequenceName = name;
        return CSequenceRegistry(env.services, configuration, journal).LoadSequenceRecord(s) ? describe(s) : QString();
    }
    // Deletes every stored method and sequence.
    void emptyRegistry()
    {
        RegKey root(&env.registry);
        if (root.Open(HKEY_CURRENT_USER, configuration.RegistryRoot, KEY_ALL_ACCESS) == ERROR_SUCCESS) {
            root.RecurseDeleteKey("Methods");
            root.RecurseDeleteKey("Sequences");
        }
        ASSERT_TRUE(methodNames().isEmpty());
        ASSERT_TRUE(sequenceNames().isEmpty());
    }
    // The part of the import's box that names the methods it stored with a set point beyond the method
    // editor's limits, and the log line of one of them with that set point.
    static inline const QString NotRunnableHeader =
        "These methods were imported, but they cannot run until they are corrected in the method editor "
        "(Method -> Edit/Delete): a set point is beyond its limits.";
    static QString notRunnable(const QStringList& methods)
    {
        return NotRunnableHeader + "\nMethod: " + methods.join("\nMethod: ");
    }
    static QString notRunnableLog(const QString& method, const QString& setpoint)
    {
        return "ImportExport: Import: method " + method
               + " stored, but it cannot run until it is corrected in the method editor: " + setpoint;
    }
    // What the store reads from an empty temperature text: 0 degrees.
    static QString noColumnTemperature()
    {
        return QString::fromUtf8("Column Temperature is \"\"; it should be between 30 and 75 °C.");
    }
    static QString noReactorTemperature()
    {
        return QString::fromUtf8("Reactor Temperature is \"\"; it should be between 30 and 130 °C.");
    }

    // Lines of the log that begin with the import's or the export's prefix.
    QStringList importLog() const { return capture.lines.filter(QRegularExpression("^ImportExport: ")); }

    TestEnvironment env;
    CConfiguration configuration {env.services, log};
    CLogFile log {env.services, configuration};
    CDataIntegrityJournal journal {env.services, configuration, log};
    CImportExport io {env.services, configuration, log, journal};
    LogCapture capture {log};
};
