// Damaged registry databases for the tests: a real database with settings and methods in it, spanning
// many pages, and the ways such a file gets damaged (cut short by a full disk, overwritten, a torn
// header, torn pages), each with the reason SQLite gives for it.
#pragma once

#include "platform/RegKey.h"
#include "platform/RegistryDatabase.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <vector>

// Writes a database with settings and sixty methods at `file` and closes it again; returns its bytes.
inline QByteArray writeFilledDatabase(const QString& file)
{
    {
        RegistryDatabase db(file);
        RegKey key(&db);
        EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\KelstromLabs\\Vexa\\Instrument"), ERROR_SUCCESS);
        EXPECT_EQ(key.SetStringValue("HPLCType", "Waters"), ERROR_SUCCESS);
        EXPECT_EQ(key.SetStringValue("InstrumentLabel", "North"), ERROR_SUCCESS);
        for (int m = 1; m <= 60; ++m) {
            EXPECT_EQ(key.Create(HKEY_CURRENT_USER, QString("Software\\KelstromLabs\\Vexa\\Methods\\Method %1").arg(m)),
                      ERROR_SUCCESS);
            for (int v = 1; v <= 12; ++v)
                EXPECT_EQ(key.SetStringValue(QString("Value%1").arg(v), QString("setting %1 of method %2, as typed").arg(v).arg(m)),
                          ERROR_SUCCESS);
        }
    }
    return readFile(file);
}

inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

struct DatabaseDamage {
    const char* name;
    QByteArray (*damage)(const QByteArray& good);
    const char* reason; // SQLite's
};

inline const std::vector<DatabaseDamage>& databaseDamages()
{
    static const std::vector<DatabaseDamage> damages = {
        {"cutToHalf", [](const QByteArray& good) { return good.left(good.size() / 2); },
         "database disk image is malformed"},
        {"randomBytes", [](const QByteArray& good) { return randomBytes(good.size(), 1); }, "file is not a database"},
        {"garbageHeader", [](const QByteArray& good) { return randomBytes(100, 2) + good.mid(100); },
         "file is not a database"},
        {"garbagePages",
         [](const QByteArray& good) {
             QByteArray torn = good;
             for (int page : {3, 5, 8, 12})
                 torn.replace(page * 4096, 4096, randomBytes(4096, quint32(page)));
             return torn;
         },
         "database disk image is malformed"},
        // Among the values only: the keys still read, and a write to them would go through.
        {"oneTornPage",
         [](const QByteArray& good) {
             QByteArray torn = good;
             torn.replace(good.size() - 2 * 4096, 4096, randomBytes(4096, 7));
             return torn;
         },
         "database disk image is malformed"},
    };
    return damages;
}

struct DamagedFile {
    QString path;
    QByteArray bytes;
};

// The damaged copy of a good database's bytes, written into `folder` under the damage's name.
inline DamagedFile writeDamagedDatabase(const QString& folder, const DatabaseDamage& damage, const QByteArray& good)
{
    DamagedFile file {folder + "/" + damage.name + ".sqlite", damage.damage(good)};
    writeFile(file.path, file.bytes);
    return file;
}
