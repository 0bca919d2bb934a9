// A damaged database that a crash left with committed changes in its write-ahead file: the look that
// finds the damage writes nothing, so neither the damaged file nor the changes waiting beside it are
// touched (a connection that may write would fold them into the damaged file as it closes).
#include "platform/RegKey.h"
#include "platform/RegistryDatabase.h"
#include "support/DamagedDatabase.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <sqlite3.h>

namespace {

constexpr int PageSize = 4096;
constexpr int WalHeaderSize = 32;
constexpr int WalFrameHeaderSize = 24;

// The page numbers the frames of a write-ahead file hold.
QSet<quint32> pagesIn(const QByteArray& wal)
{
    QSet<quint32> pages;
    for (qsizetype at = WalHeaderSize; at + WalFrameHeaderSize + PageSize <= wal.size();
         at += WalFrameHeaderSize + PageSize)
        pages.insert(qFromBigEndian<quint32>(wal.constData() + at));
    return pages;
}

} // namespace

TEST(RegistryDamageAfterCrash, TheCheckLeavesTheDamagedFileAndItsWriteAheadFileAsTheyAre)
{
    QTemporaryDir dir;
    const QString live = dir.path() + "/live.sqlite";
    const QString crashed = dir.path() + "/crashed.sqlite";
    writeFilledDatabase(live);

    // A writer that commits without folding its changes into the database, and then the machine stops:
    // the files as they are at that moment.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(live).constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA wal_autocheckpoint=0;"
                           "UPDATE vals SET data = 'Other' WHERE folded = 'hplctype'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(QFile::copy(live, crashed));
    ASSERT_TRUE(QFile::copy(live + "-wal", crashed + "-wal"));
    sqlite3_close(writer);

    const QByteArray wal = readFile(crashed + "-wal");
    const QSet<quint32> walPages = pagesIn(wal);
    ASSERT_FALSE(walPages.isEmpty()) << "the changes wait in the write-ahead file";
    // A torn page among the methods' values that the write-ahead file holds no newer copy of.
    QByteArray damaged = readFile(crashed);
    quint32 torn = quint32(damaged.size() / PageSize) - 1;
    while (walPages.contains(torn))
        --torn;
    ASSERT_GT(torn, 2u);
    damaged.replace(qsizetype(torn - 1) * PageSize, PageSize, randomBytes(PageSize, 7));
    writeFile(crashed, damaged);

    {
        RegistryDatabase db(crashed);
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(db.lastError(), "database disk image is malformed");
        RegKey key(&db);
        EXPECT_EQ(key.Open(HKEY_CURRENT_USER, "Software\\KelstromLabs\\Vexa\\Instrument"), ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "New"), ERROR_REGISTRY_IO_FAILED);
    }
    EXPECT_TRUE(readFile(crashed) == damaged) << "the damaged file is not written to";
    EXPECT_TRUE(readFile(crashed + "-wal") == wal) << "the committed changes still wait beside it";
}
