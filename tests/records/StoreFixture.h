// A test world for the method and sequence stores: a registry file, the settings object with its log,
// the journal writing into a temporary folder, and a readable dump of what a store wrote.
#pragma once

#include "platform/RegKey.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

struct StoreFixture : ::testing::Test {
    explicit StoreFixture(const QString& decimalSeparator = ".")
    {
        // The settings object takes the user's locale when it is made; this stands for a user whose
        // locale has this separator.
        configuration.NumberLocale.decimalSeparator = decimalSeparator;
        configuration.DecimalSeparator = decimalSeparator;
        configuration.KeepJournal = true;
        configuration.JournalPath = env.root() + "/journal/";
        QDir().mkpath(configuration.JournalPath);
    }

    // Every journal file's text, in file-name order.
    QString journalText() const
    {
        QString all;
        const QDir folder(configuration.JournalPath);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += QString::fromLatin1(f.readAll());
        }
        return all;
    }
    // Text as the journal writes it: every code unit a decimal character reference.
    static QString encoded(const QString& text)
    {
        QString out;
        for (QChar c : text)
            out += QString::asprintf("&#%d;", c.unicode());
        return out;
    }

    // The key at `path` with its values and subkeys, one per line, indented by depth:
    // "name = REG_SZ:text", "name = REG_DWORD:1", "Sub\".
    QString dump(const QString& path)
    {
        RegKey key(&env.registry);
        if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS)
            return "<no key>";
        return dumpKey(key, QString());
    }

    QString dumpKey(RegKey& key, const QString& indent)
    {
        QString out;
        std::vector<RegNamedValue> values;
        env.registry.listValues(key, &values);
        for (const RegNamedValue& v : values) {
            if (v.value.type == REG_SZ)
                out += indent + v.name + " = REG_SZ:" + v.value.text + "\n";
            else if (v.value.type == REG_DWORD)
                out += indent + v.name + " = REG_DWORD:" + QString::number(v.value.number) + "\n";
            else
                out += indent + v.name + " = other\n";
        }
        QString name;
        for (DWORD i = 0; key.EnumKey(i, name) == ERROR_SUCCESS; ++i) {
            RegKey sub(&env.registry);
            sub.Open(key, name, KEY_READ);
            out += indent + name + "\\\n" + dumpKey(sub, indent + "  ");
        }
        return out;
    }

    // How many registry writes `operation` makes on a store of a second, scratch registry that `prepare`
    // has filled first, so that a test can fail each of those writes in turn on the real one.
    template <typename Store>
    int writesOf(const std::function<void(Store&)>& prepare, const std::function<void(Store&)>& operation)
    {
        TestEnvironment scratch;
        CConfiguration config(scratch.services, log);
        CDataIntegrityJournal quietJournal(scratch.services, config, log);
        Store probe(scratch.services, config, quietJournal);
        prepare(probe);
        const int start = scratch.registry.writeCount();
        operation(probe);
        return scratch.registry.writeCount() - start;
    }

    TestEnvironment env;
    // The settings object and the log refer to each other, as in the application object.
    CConfiguration configuration {env.services, log};
    CLogFile log {env.services, configuration};
    CDataIntegrityJournal journal {env.services, configuration, log};
};
