// The registry stand-in against a real database file: names, types, limits, order, deletes, bad
// names, transactions, a second process and a busy database.
#include "platform/RegKey.h"
#include "platform/RegistryDatabase.h"
#include "support/DamagedDatabase.h"
#include "support/FileModes.h"
#include "support/FullDiskDatabase.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"
#include "support/VexaReg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fresh temporary folder and a RegistryDatabase on a path whose two folders do not exist yet,
// for each test. The helpers read through RegKey objects of their own, so the key a test holds
// keeps its handle and access. Members are built in declaration order and destroyed in reverse, so
// the database closes before its folder goes.
class RegistryTest : public ::testing::Test {
protected:
    // Declared before `file` and `db` because both are built from `dir.path()`; moving it below
    // them would build the path from a folder not yet made.
    QTemporaryDir dir;
    // A folder that does not exist yet: the database creates it.
    QString file = dir.path() + "/config/KelstromLabs/registry.sqlite";
    // Opened once in the fixture's constructor, so the folders and the file already exist when a
    // test body starts.
    RegistryDatabase db {file};

    // Creates the key and leaves `key` holding it.
    void create(RegKey& key, const QString& path)
    {
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a failed create; the streamed path tells which create it was.
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path), ERROR_SUCCESS) << path.toStdString();
    }
    // Lists the direct subkeys in the order EnumKey gives them, asking for index 0, 1, 2 and so on
    // until a call returns anything but success. A key that cannot be opened gives the single
    // marker "<cannot open>", which no real name list equals, so a missing key is told apart from
    // one with no subkeys.
    QStringList subkeys(const QString& path)
    {
        RegKey key(&db);
        QStringList names;
        // KEY_READ is enough for listing, and it keeps this helper from depending on write access.
        if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS)
            return {"<cannot open>"};
        QString name;
        for (DWORD i = 0; key.EnumKey(i, name) == ERROR_SUCCESS; ++i)
            names << name;
        return names;
    }
    // Gives the stored text, or one of two markers: "<no key>" when the key does not open,
    // "<failed>" when the query fails for any reason (missing value, another type, or too little
    // room). The default room of 200 matches what the stores use.
    QString readString(const QString& path, const QString& name, ULONG room = 200)
    {
        RegKey key(&db);
        QString value = "<unread>";
        if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS)
            return "<no key>";
        // On failure `value` is thrown away, so its "<unread>" start never reaches the caller.
        return key.QueryStringValue(name, value, &room) == ERROR_SUCCESS ? value : "<failed>";
    }
};

// The fixture's constructor alone must have made the file and both missing folders. One Create of
// a four-part path also makes each key between, so the second level lists its one child.
TEST_F(RegistryTest, CreatesTheDatabaseAndItsFolders)
{
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(QFileInfo::exists(file));
    RegKey key(&db);
    create(key, "Software\\KelstromLabs\\Vexa\\Instrument");
    EXPECT_EQ(subkeys("Software\\KelstromLabs"), QStringList {"Vexa"});
}

// The settings, methods and sequences are the user's own: other local users can read none of them.
TEST(RegistryFile, TheDatabaseItsFoldersAndItsSideFilesArePrivate)
{
    // Kept alive to the end of the test, so whatever it sets holds while the folders and the files
    // are made.
    ScopedUmask desktopDefaults;
    QTemporaryDir dir;
    const QString folder = dir.path() + "/config/KelstromLabs";
    RegistryDatabase db(folder + "/registry.sqlite");
    RegKey key(&db);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\KelstromLabs\\Vexa\\Instrument"), ERROR_SUCCESS);
    // A write while `db` stays open to the end of the scope, so its side files are there when the
    // loop reads their modes.
    ASSERT_EQ(key.SetDWORDValue("KeepJournal", 1), ERROR_SUCCESS);
    // Both folder levels the database made get 0700, not only the one holding the file.
    EXPECT_EQ(fileMode(dir.path() + "/config"), 0700);
    EXPECT_EQ(fileMode(folder), 0700);
    for (const char* name : {"/registry.sqlite", "/registry.sqlite-wal", "/registry.sqlite-shm"})
        EXPECT_EQ(fileMode(folder + name), 0600) << name;
}

// A home or a settings folder reached through a link of the operator's own, or one the administrator
// made (a home moved to another disk, say), is the operator's: the database there is made, written and
// read again, beside the folder the links lead to.
TEST(RegistryFile, ADatabaseReachedThroughTheOperatorsOrTheAdministratorsLinksIsUsed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/disk2/home"));
    // An absolute link: the home is reached as dir/home while its folders lie under disk2.
    ASSERT_TRUE(QFile::link(dir.path() + "/disk2/home", dir.path() + "/home"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/disk2/home/real-config"));
    // A relative link, resolved against the folder that holds it, so .config leads to
    // disk2/home/real-config.
    ASSERT_TRUE(QFile::link("real-config", dir.path() + "/disk2/home/.config"));
    const QString file = dir.path() + "/home/.config/KelstromLabs/registry.sqlite";
    // Two starts with a fresh RegistryDatabase each: the first writes the value, the second only
    // reads it, so the value must have reached the file through both links.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        RegistryDatabase db(file);
        RegKey key(&db);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\KelstromLabs"), ERROR_SUCCESS) << db.lastError().toStdString();
        DWORD value = 0;
        if (start == 0) {
            EXPECT_EQ(key.SetDWORDValue("KeepJournal", 1), ERROR_SUCCESS);
        }
        EXPECT_EQ(key.QueryDWORDValue("KeepJournal", value), ERROR_SUCCESS);
        EXPECT_EQ(value, 1u);
    }
    // The file landed in the real folder at the end of both links, not beside a link.
    EXPECT_TRUE(QFileInfo(dir.path() + "/disk2/home/real-config/KelstromLabs/registry.sqlite").isFile());
}

// A settings folder another user made, or can write, would hand them the operator's settings and
// methods, and let them feed the program settings of theirs: the database there is not used, nothing
// is made or written there, and every operation fails with the folder in the reason.
TEST(RegistryFile, ADatabaseOtherUsersCanReachIsNotUsed)
{
    // Kept alive so the folders the database makes get modes from it rather than from the runner.
    ScopedUmask desktopDefaults;
    struct Case {
        const char* name;
        const char* loose;     // the folder every user can write, below the temporary folder
        bool withDatabase;     // a database, with a setting, was there already
    };
    const Case cases[] = {
        {"the settings folder above, before the first start", "config", false},
        {"the settings folder above, with a database below", "config", true},
        {"the KelstromLabs folder, before the first start", "config/KelstromLabs", false},
        {"the KelstromLabs folder, with its database", "config/KelstromLabs", true},
    };
    // Each case gets a temporary folder of its own, so no case sees what an earlier one made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString top = dir.path() + "/config";
        const QString file = top + "/KelstromLabs/registry.sqlite";
        // mkpath also makes `config` when the loose folder is the one below it.
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/" + c.loose));
        QByteArray bytes = "<missing>";
        // The earlier database is made and closed by its inner scope before the folder is
        // loosened, so it could still be opened then, and its bytes are read with no connection
        // left open.
        if (c.withDatabase) {
            {
                RegistryDatabase earlier(file);
                RegKey key(&earlier);
                ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\KelstromLabs\\Vexa\\Instrument"), ERROR_SUCCESS);
                ASSERT_EQ(key.SetStringValue("JournalPath", "/the/co-users/folder/"), ERROR_SUCCESS);
            }
            bytes = readFile(file);
        }
        const QString loose = dir.path() + "/" + c.loose;
        // Loosened only now, after any earlier database was written.
        ASSERT_EQ(::chmod(QFile::encodeName(loose).constData(), 0777), 0);
        // The listing of the top folder, taken after the loosening, to show the refused open adds
        // nothing there.
        const QStringList before = QDir(top).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        RegistryDatabase db(file, RegistryDatabase::DefaultBusyTimeoutMs, top);
        EXPECT_FALSE(db.isOpen());
        // The reason names the loose folder itself, at whichever level it is, with its mode in
        // octal.
        const QString reason = "every user can write to the folder " + loose + " (mode 0777)";
        EXPECT_EQ(db.refusal(), reason);
        EXPECT_EQ(db.lastError(), reason);
        RegKey key(&db);
        EXPECT_EQ(key.Open(HKEY_CURRENT_USER, "Software\\KelstromLabs\\Vexa\\Instrument"), ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\KelstromLabs\\Vexa\\Methods\\M1"), ERROR_REGISTRY_IO_FAILED);
        // No folder or file appears under `top`, not even the KelstromLabs folder in the case
        // where only `config` existed before.
        EXPECT_EQ(QDir(top).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        EXPECT_EQ(readFile(file), bytes) << "the file is not touched";
        // The folder holds at most the database file itself: no write-ahead or shared-memory file
        // was made beside it.
        EXPECT_EQ(QDir(top + "/KelstromLabs").entryList(QDir::Files | QDir::Hidden),
                  c.withDatabase ? QStringList {"registry.sqlite"} : QStringList {});
    }
}

// vexa-reg says why it does not use the settings folder: who else can write it, or why it cannot be
// reached or made, in the words of the walk that looked at it: the folder that could not be made (the
// system's own folder /proc takes no new folder), or another user's link on the way, its owner and the
// folder that holds it.
TEST(RegistryFile, VexaRegSaysWhyASettingsFolderIsNotUsed)
{
    QTemporaryDir dir;
    // A plain file, so a folder below it cannot be looked at and the system reports "Not a
    // directory".
    writeFile(dir.path() + "/plain", "x");
    const QString open = dir.path() + "/open";
    const struct {
        const char* what;
        QString configHome;
        QString reason;
        // Defaults to false, so only the case that sets it depends on being able to give a link
        // away.
        bool needsRoot = false;
    } cases[] = {
        {"others can write it", dir.path() + "/config", "every user can write to the folder " + dir.path() + "/config (mode 0777)"},
        {"it cannot be looked at", dir.path() + "/plain/config",
         "the folder " + dir.path() + "/plain/config cannot be looked at: Not a directory"},
        {"it cannot be made", "/proc/vexa-config",
         "the folder /proc/vexa-config does not exist, and it could not be made: No such file or directory"},
        {"another user's link on the way", open + "/link/config",
         open + "/link is a symbolic link that belongs to another user (nobody), and every user can write to the folder "
             + open + " that holds it (mode 0777), so the link is not followed: someone else could have made it lead "
                      "the file onto any file of yours",
         true},
    };
    // Made and loosened before the loop so the first case finds a folder every user can write.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/config"));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path() + "/config").constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/elsewhere"));
    // The stranger's link is made only where links can be given away; otherwise the case that
    // needs it is skipped below.
    if (canGiveLinksAway()) {
        ASSERT_TRUE(makeStrangersLink(dir.path() + "/elsewhere", open + "/link"));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !canGiveLinksAway())
            continue;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // VEXA_REGISTRY is removed from the inherited environment so that only XDG_CONFIG_HOME
        // changes between cases; the expected message names the file under configHome.
        environment.remove("VEXA_REGISTRY");
        environment.insert("XDG_CONFIG_HOME", c.configHome);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VEXA_BUILD_DIR "/vexa-reg"), {"set", "Software\\KelstromLabs", "x", "dword", "1"});
        // Waits up to 60000 ms for the tool to end.
        ASSERT_TRUE(process.waitForFinished(60000));
        // Exit code 1 in every case: the refusal is not an argument error.
        EXPECT_EQ(process.exitCode(), 1);
        // The whole standard error must match: one line with the tool's prefix, the full file
        // path, the walk's reason and a newline.
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
                  "vexa-reg: cannot open the registry database " + c.configHome + "/KelstromLabs/registry.sqlite: "
                      + c.reason + "\n");
    }
    // The loose config folder stays empty: the refusing tool made nothing there.
    EXPECT_EQ(QDir(dir.path() + "/config").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList {});
    // The folder the stranger's link leads to stays empty, so the link was not followed.
    EXPECT_EQ(QDir(dir.path() + "/elsewhere").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList {}) << "nothing is made behind the link";
}

TEST(RegistryFile, ADatabaseIsOpenedOnlyWhenItIsTheUsersOwnFileAndNotALink)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/config/KelstromLabs";
    const QString file = folder + "/registry.sqlite";
    const QString elsewhere = dir.path() + "/elsewhere.sqlite";
    {
        // A real database made elsewhere and closed by the scope, so its bytes are final before
        // the link is laid.
        RegistryDatabase made(elsewhere);
        RegKey key(&made);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software"), ERROR_SUCCESS);
    }
    const QByteArray bytes = readFile(elsewhere);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The link stands at the database's own name and leads to that file.
    ASSERT_TRUE(QFile::link(elsewhere, file));
    {
        RegistryDatabase linked(file);
        EXPECT_FALSE(linked.isOpen());
        EXPECT_EQ(linked.refusal(), "it is a symbolic link, which is not followed");
        // The file the link leads to is unchanged after the refused open.
        EXPECT_EQ(readFile(elsewhere), bytes);
    }
    // The link is removed so the copy below puts a regular file at the name.
    ASSERT_TRUE(QFile::remove(file));
    // chown to another user needs root, so the rest of the test is skipped for other users.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";
    ASSERT_TRUE(QFile::copy(elsewhere, file));
    // The copy is given to another user; the refusal must name its owner as "nobody".
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    RegistryDatabase foreign(file);
    EXPECT_FALSE(foreign.isOpen());
    EXPECT_EQ(foreign.refusal(), "it belongs to another user (nobody)");
    EXPECT_EQ(readFile(file), bytes);
    // The refused open left only the copied file: no side files were made beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {"registry.sqlite"}) << "no side files";
}

// Something of the user's own that is in the way is no refusal of another user: the reason says what
// stands there, and nothing is made or written there.
TEST(RegistryFile, ADatabaseWhoseFolderCannotBeMadeOrWhoseNameIsNoFileIsNotUsed)
{
    QTemporaryDir dir;
    const QString config = dir.path() + "/config";
    const struct {
        const char* what;
        QString file;
        // Lays the obstacle in the user's own folders before the open; both cases share `config`.
        std::function<void()> lay;
        QString reason;
    } cases[] = {
        {"a file where its folder is to be", config + "/KelstromLabs/registry.sqlite",
         [&] { writeFile(config + "/KelstromLabs", "my notes"); },
         config + "/KelstromLabs is not a folder"},
        {"a folder under its name", config + "/other/registry.sqlite",
         [&] { ASSERT_TRUE(QDir().mkpath(config + "/other/registry.sqlite")); }, "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Called before the database is opened, so the open meets the obstacle.
        c.lay();
        RegistryDatabase db(c.file);
        EXPECT_FALSE(db.isOpen());
        // The error names what stands in the way.
        EXPECT_EQ(db.lastError(), c.reason);
        // An empty refusal: the obstacle is the user's own, not another user's.
        EXPECT_EQ(db.refusal(), QString());
    }
    // The notes file keeps its text: nothing was written into it.
    EXPECT_EQ(readFile(config + "/KelstromLabs"), "my notes");
    EXPECT_EQ(QDir(config + "/other").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList {"registry.sqlite"});
    // The folder lying at the database's name stays empty.
    EXPECT_TRUE(QDir(config + "/other/registry.sqlite").isEmpty());
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirCase)
{
    struct Case {
        const char* created;
        const char* other;
    };
    // Latin letters with umlauts, Greek and Cyrillic, each written in a second spelling that
    // differs only by case.
    const Case cases[] = {
        {"Methods", "METHODS"},
        {"Ölfilter Ä", "öLFILTER ä"},
        {"Σίγμα", "ΣΊΓΜΑ"},
        {"Метод", "МЕТОД"},
    };
    for (const Case& c : cases) {
        const QString created = QString::fromUtf8(c.created);
        const QString other = QString::fromUtf8(c.other);
        SCOPED_TRACE(created.toStdString());
        RegKey key(&db);
        // Both the parent and the child are spelled differently in the second Create below.
        create(key, "Root\\" + created);
        ASSERT_EQ(key.SetStringValue(created, "first"), ERROR_SUCCESS);

        RegKey again(&db);
        ASSERT_EQ(again.Create(HKEY_CURRENT_USER, "ROOT\\" + other), ERROR_SUCCESS);
        // Both spellings lead to the same handle value.
        EXPECT_EQ(HKEY(again), HKEY(key)) << "the other spelling is the same key";
        // Sets the same value under its other spelling, so it replaces "first" rather than adding
        // a second value.
        ASSERT_EQ(again.SetStringValue(other, "second"), ERROR_SUCCESS);

        std::vector<RegNamedValue> values;
        ASSERT_EQ(db.listValues(key, &values), ERROR_SUCCESS);
        ASSERT_EQ(values.size(), 1u);
        // The name keeps the case of its first write while the text is the second write's.
        EXPECT_EQ(values[0].name, created) << "the value keeps the case it was created with";
        EXPECT_EQ(values[0].value.text, "second");
    }
    // The cases are already listed in folded order, so their created names are what enumeration
    // must give.
    QStringList expected; // the table is in folded order already
    for (const Case& c : cases)
        expected << QString::fromUtf8(c.created);
    // The parent is asked for in lower case, as the third spelling of the same key.
    EXPECT_EQ(subkeys("root"), expected);
}

TEST_F(RegistryTest, AValueOfAnotherTypeReadsAsMissing)
{
    RegKey key(&db);
    create(key, "Types");
    ASSERT_EQ(key.SetStringValue("sz", "text"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue("expand", "%HOME%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue("dword", 7), ERROR_SUCCESS);
    // The largest 64-bit value, to show a qword is stored without loss.
    ASSERT_EQ(key.SetQWORDValue("qword", 0xFFFFFFFFFFFFFFFFull), ERROR_SUCCESS);
    ASSERT_EQ(key.SetBinaryValue("binary", QByteArray("\x01\x00\xFF", 3)), ERROR_SUCCESS);
    // An empty binary value, which must still read as present.
    ASSERT_EQ(key.SetBinaryValue("empty", QByteArray()), ERROR_SUCCESS);

    enum Kind { String, Dword, Qword, Binary };
    struct Case {
        const char* name;
        Kind kind;
        LONG expected;
    };
    const Case cases[] = {
        {"sz", String, ERROR_SUCCESS},    {"sz", Dword, ERROR_FILE_NOT_FOUND},
        {"sz", Binary, ERROR_FILE_NOT_FOUND}, {"expand", String, ERROR_SUCCESS},
        {"dword", Dword, ERROR_SUCCESS},  {"dword", String, ERROR_FILE_NOT_FOUND},
        {"dword", Qword, ERROR_FILE_NOT_FOUND}, {"qword", Qword, ERROR_SUCCESS},
        {"qword", Dword, ERROR_FILE_NOT_FOUND}, {"binary", Binary, ERROR_SUCCESS},
        {"binary", String, ERROR_FILE_NOT_FOUND}, {"empty", Binary, ERROR_SUCCESS},
        {"absent", String, ERROR_FILE_NOT_FOUND}, {"absent", Dword, ERROR_FILE_NOT_FOUND},
    };
    // Each case starts every output at a marker, so a failed query can be seen to leave all of
    // them as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " as kind " + std::to_string(c.kind));
        QString text = "unchanged";
        DWORD dword = 99;
        ULONGLONG qword = 99;
        QByteArray bytes = "unchanged";
        ULONG room = 200;
        LONG rc = ERROR_SUCCESS;
        switch (c.kind) {
        case String: rc = key.QueryStringValue(c.name, text, &room); break;
        case Dword: rc = key.QueryDWORDValue(c.name, dword); break;
        case Qword: rc = key.QueryQWORDValue(c.name, qword); break;
        case Binary: rc = key.QueryBinaryValue(c.name, bytes, &room); break;
        }
        EXPECT_EQ(rc, c.expected);
        // Only on failure: a success changes the output of the queried kind.
        if (rc != ERROR_SUCCESS) {
            EXPECT_EQ(text, "unchanged");
            EXPECT_EQ(dword, 99u);
            EXPECT_EQ(qword, 99u);
            EXPECT_EQ(bytes, "unchanged");
        }
    }
    QString text;
    ULONG room = 200;
    // REG_EXPAND_SZ reads through the string query.
    ASSERT_EQ(key.QueryStringValue("expand", text, &room), ERROR_SUCCESS);
    EXPECT_EQ(text, "%HOME%\\x") << "taken without expansion";
    ULONGLONG qword = 0;
    ASSERT_EQ(key.QueryQWORDValue("qword", qword), ERROR_SUCCESS);
    EXPECT_EQ(qword, 0xFFFFFFFFFFFFFFFFull);
    QByteArray bytes;
    // Room for exactly the 3 stored bytes is enough.
    room = 3;
    ASSERT_EQ(key.QueryBinaryValue("binary", bytes, &room), ERROR_SUCCESS);
    EXPECT_EQ(bytes, QByteArray("\x01\x00\xFF", 3));
    // One byte short gives ERROR_MORE_DATA and sets `room` to the 3 bytes needed.
    room = 2;
    EXPECT_EQ(key.QueryBinaryValue("binary", bytes, &room), ERROR_MORE_DATA);
    EXPECT_EQ(room, 3u);
}

TEST_F(RegistryTest, ATextMustFitWithItsTerminator)
{
    RegKey key(&db);
    create(key, "Texts");
    struct Case {
        int length;
        ULONG room;
        LONG expected;
    };
    // The stores read with room for 200 characters, terminator included.
    const Case cases[] = {
        {0, 200, ERROR_SUCCESS}, {199, 200, ERROR_SUCCESS}, {200, 200, ERROR_MORE_DATA},
        {201, 200, ERROR_MORE_DATA}, {5000, 200, ERROR_MORE_DATA}, {5, 6, ERROR_SUCCESS}, {5, 5, ERROR_MORE_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " in " + std::to_string(c.room));
        // A character outside ASCII, so the room counts characters: 199 of them would be 398 bytes
        // in UTF-8, far more than 200.
        const QString stored(c.length, QChar(0x00E9));
        ASSERT_EQ(key.SetStringValue("v", stored), ERROR_SUCCESS);
        QString read = "unchanged";
        ULONG room = c.room;
        EXPECT_EQ(key.QueryStringValue("v", read, &room), c.expected);
        // Whether or not it fits, `room` comes back as the length plus one for the terminator.
        EXPECT_EQ(room, ULONG(c.length + 1)) << "reports the room needed";
        EXPECT_EQ(read, c.expected == ERROR_SUCCESS ? stored : QString("unchanged"));
    }
}

// Eight subkeys made in mixed order and case, to show enumeration follows the folded name.
TEST_F(RegistryTest, SubkeysEnumerateSortedByFoldedName)
{
    RegKey key(&db);
    for (const char* name : {"b", "A", "c", "B2", "10", "9", "Äpfel", "a1"}) {
        RegKey child(&db);
        create(child, QString("List\\") + QString::fromUtf8(name));
    }
    // "10" comes before "9" because names compare by character and not by number; "A" and "a1"
    // stay with their own lower-case kin, and "Äpfel" follows all the ASCII names.
    EXPECT_EQ(subkeys("List"),
              (QStringList {"10", "9", "A", "a1", "b", "B2", "c", QString::fromUtf8("Äpfel")}));
    create(key, "List");
    QString name = "unchanged";
    // Index 8 is one past the last of the eight subkeys; the name must stay as it was.
    EXPECT_EQ(key.EnumKey(8, name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(name, "unchanged");
}

TEST_F(RegistryTest, DeletingAKeyDeletesItsSubtreeOnly)
{
    RegKey key(&db);
    create(key, "Tree\\A\\B\\C");
    ASSERT_EQ(key.SetDWORDValue("deep", 1), ERROR_SUCCESS);
    // AB shares its first letter with A, so the recursive delete must not match the name by
    // prefix.
    create(key, "Tree\\A\\D");
    create(key, "Tree\\AB");
    ASSERT_EQ(key.SetDWORDValue("sibling", 2), ERROR_SUCCESS);
    // A second handle to A\B, kept across the delete to see how it answers afterwards.
    RegKey stale(&db);
    create(stale, "Tree\\A\\B");

    RegKey tree(&db);
    create(tree, "Tree");
    // A still holds B and D, so the plain delete is refused.
    EXPECT_EQ(tree.DeleteSubKey("A"), ERROR_ACCESS_DENIED) << "a plain delete refuses a key with subkeys";
    EXPECT_EQ(tree.DeleteSubKey("A\\D"), ERROR_SUCCESS);
    // Asked for in lower case: the delete finds A by its folded name.
    EXPECT_EQ(tree.RecurseDeleteKey("a"), ERROR_SUCCESS);
    // The subtree is already gone, so a second delete finds nothing.
    EXPECT_EQ(tree.RecurseDeleteKey("A"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(subkeys("Tree"), QStringList {"AB"});
    EXPECT_NE(key.Open(HKEY_CURRENT_USER, "Tree\\A\\B\\C"), ERROR_SUCCESS);
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "Tree\\AB"), ERROR_SUCCESS);
    DWORD v = 0;
    EXPECT_EQ(key.QueryDWORDValue("sibling", v), ERROR_SUCCESS);

    // A handle to a deleted key stays dead, also once a key of the same name is back.
    create(key, "Tree\\A\\B");
    // The key made again gets a new handle, not the old one.
    EXPECT_NE(HKEY(key), HKEY(stale));
    // The old handle is dead although a key of its name exists again.
    EXPECT_EQ(stale.SetDWORDValue("orphan", 1), ERROR_KEY_DELETED);
    std::vector<RegNamedValue> values;
    ASSERT_EQ(db.listValues(key, &values), ERROR_SUCCESS);
    // The values of the deleted subtree do not come back with the new key.
    EXPECT_TRUE(values.empty());

    RegKey root(&db);
    root.Attach(HKEY_CURRENT_USER);
    // An empty name, with the root attached, must not delete the root.
    EXPECT_EQ(root.RecurseDeleteKey(""), ERROR_INVALID_NAME);
    EXPECT_EQ(subkeys(""), QStringList {"Tree"});
}

// The user's root key holds every key of every program: deleting it is refused, whatever the call.
TEST_F(RegistryTest, TheRootKeyIsNeverDeleted)
{
    const struct {
        const char* name;
        bool recursive;
        // The recursive case is given subkeys, so it is a real recursive delete of the root.
        bool withSubkey; // a plain delete refuses a key with subkeys anyway: the root has only a value
    } cases[] = {
        {"with everything below it", true, true},
        {"a root without subkeys", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegKey root(&db);
        root.Attach(HKEY_CURRENT_USER);
        if (c.withSubkey) {
            RegKey key(&db);
            create(key, "Software\\KelstromLabs");
        }
        ASSERT_EQ(root.SetDWORDValue("kept", 7), ERROR_SUCCESS);
        // Asked of the database directly, with an empty path, to delete the root itself in both
        // modes.
        EXPECT_EQ(db.deleteKey(HKEY_CURRENT_USER, {}, c.recursive), ERROR_ACCESS_DENIED);
        EXPECT_TRUE(db.keyExists(HKEY_CURRENT_USER));
        DWORD kept = 0;
        EXPECT_EQ(root.QueryDWORDValue("kept", kept), ERROR_SUCCESS);
        EXPECT_EQ(kept, 7u);
        EXPECT_EQ(subkeys(""), c.withSubkey ? QStringList {"Software"} : QStringList {});
        EXPECT_EQ(subkeys("Software"), c.withSubkey ? QStringList {"KelstromLabs"} : QStringList {"<cannot open>"});
        RegKey software(&db);
        software.Attach(HKEY_CURRENT_USER);
        // The subtree is removed so the next case starts without Software, as its expected lists
        // require.
        software.RecurseDeleteKey("Software");
    }
}

TEST_F(RegistryTest, EmptyComponentsAndBackslashesInNamesAreRefused)
{
    // A doubled, a leading and a trailing backslash, and a lone backslash: each holds an empty
    // component.
    for (const char* path : {"A\\\\B", "\\A", "A\\", "\\"}) {
        SCOPED_TRACE(path);
        RegKey key(&db);
        EXPECT_EQ(key.Create(HKEY_CURRENT_USER, path), ERROR_INVALID_NAME);
        EXPECT_EQ(key.Open(HKEY_CURRENT_USER, path), ERROR_INVALID_NAME);
        // A failed Create or Open leaves the handle at 0.
        EXPECT_EQ(HKEY(key), 0);
        key.Attach(HKEY_CURRENT_USER);
        EXPECT_EQ(key.RecurseDeleteKey(path), ERROR_INVALID_NAME);
    }
    EXPECT_EQ(subkeys(""), QStringList {}) << "nothing was created";

    struct Case {
        const char* name;
        LONG expected;
    };
    // Only an empty name or one holding a backslash is refused; ".." and a forward slash are plain
    // characters here.
    const Case names[] = {{"Method 1", ERROR_SUCCESS}, {"", ERROR_INVALID_NAME}, {"a\\b", ERROR_INVALID_NAME},
                          {"\\", ERROR_INVALID_NAME},  {"..", ERROR_SUCCESS},     {"a/b", ERROR_SUCCESS}};
    for (const Case& c : names)
        EXPECT_EQ(RegKey::CheckKeyName(c.name), c.expected) << c.name;
}

TEST_F(RegistryTest, QuotesAndSqlTextInNamesArePlainNames)
{
    const QStringList names {"x'); DROP TABLE keys; --", "\"quoted\"", "O'Brien", "a%", "a_c", "*", "NULL"};
    for (const QString& name : names) {
        RegKey key(&db);
        create(key, "Odd\\" + name);
        ASSERT_EQ(key.SetStringValue(name, name), ERROR_SUCCESS);
    }
    QStringList sorted = names;
    // Sorted by the same fold the database uses, so the expected list matches the enumeration
    // order.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return RegistryDatabase::fold(a) < RegistryDatabase::fold(b);
    });
    EXPECT_EQ(subkeys("Odd"), sorted);
    for (const QString& name : names)
        EXPECT_EQ(readString("Odd\\" + name, name), name);
    // No key is named "abc", so "a_c" is not read as a pattern that would match it.
    EXPECT_EQ(readString("Odd\\abc", "a_c"), "<no key>") << "no pattern matching";
    // The key "a_c" has no value named "abc".
    EXPECT_EQ(readString("Odd\\a_c", "abc"), "<failed>");
}

TEST_F(RegistryTest, ATextBeginningWithAByteOrderMarkReadsBackWhole)
{
    // U+FEFF both first and last, so neither a leading nor a trailing one may be dropped when
    // stored or read.
    const QString text = QString(QChar(0xFEFF)) + "x" + QChar(0xFEFF);
    RegKey key(&db);
    create(key, text);
    ASSERT_EQ(key.SetStringValue(text, text), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(""), QStringList {text});
    EXPECT_EQ(readString(text, text), text);
}

TEST_F(RegistryTest, KeyOpenedForReadingRefusesWrites)
{
    RegKey key(&db);
    create(key, "ReadOnly");
    ASSERT_EQ(key.SetDWORDValue("v", 1), ERROR_SUCCESS);
    // Opening the same RegKey again with KEY_READ replaces the write access it had from create.
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "ReadOnly", KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(key.SetDWORDValue("v", 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(key.DeleteValue("v"), ERROR_ACCESS_DENIED);
    DWORD v = 0;
    EXPECT_EQ(key.QueryDWORDValue("v", v), ERROR_SUCCESS);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(key.DeleteValue("v") , ERROR_ACCESS_DENIED);
    RegKey none(&db);
    // A RegKey that was never opened refuses with ERROR_INVALID_HANDLE.
    EXPECT_EQ(none.QueryDWORDValue("v", v), ERROR_INVALID_HANDLE);
}

// The stored form of one small record, for comparing before and after.
QString dump(RegistryDatabase& db, HKEY key, const QString& indent = {})
{
    QString out;
    std::vector<RegNamedValue> values;
    db.listValues(key, &values);
    for (const auto& v : values)
        out += indent + v.name + "=" + v.value.text + QString::number(v.value.number) + "\n";
    QString name;
    for (int i = 0; db.enumKey(key, i, &name) == ERROR_SUCCESS; ++i) {
        HKEY child = 0;
        db.openKey(key, {name}, &child);
        out += indent + name + "\\\n" + dump(db, child, indent + "  ");
    }
    return out;
}

// Replaces Rec\Item as a store does: delete the old one, write the new one, all in one transaction.
LONG replaceRecord(RegistryDatabase& db)
{
    // When the transaction cannot begin, its status is returned and nothing is written.
    RegTransaction transaction(db);
    if (transaction.status() != ERROR_SUCCESS)
        return transaction.status();
    RegKey key(&db);
    key.Attach(HKEY_CURRENT_USER);
    // The old record goes first, within the same transaction as the new one.
    LONG rc = key.RecurseDeleteKey("Rec\\Item");
    if (rc != ERROR_SUCCESS)
        return rc;
    // Each Create leaves `key` on the new key, so both values go to it.
    for (const char* path : {"Rec\\Item", "Rec\\Item\\Rows\\1", "Rec\\Item\\Rows\\2"}) {
        if ((rc = key.Create(HKEY_CURRENT_USER, path)) != ERROR_SUCCESS)
            return rc;
        if ((rc = key.SetStringValue("text", "new")) != ERROR_SUCCESS)
            return rc;
        if ((rc = key.SetDWORDValue("flag", 2)) != ERROR_SUCCESS)
            return rc;
    }
    // Reached only when every write succeeded; an early return above skips the commit, and the
    // test below checks that nothing of the replace then stays.
    return transaction.commit();
}

TEST_F(RegistryTest, AFailedTransactionLeavesTheOldKeyWhole)
{
    // Writes the old record outside any transaction, deleting first so it also puts it back after
    // a replace.
    auto writeOld = [this] {
        RegKey key(&db);
        key.Attach(HKEY_CURRENT_USER);
        key.RecurseDeleteKey("Rec\\Item");
        for (const char* path : {"Rec\\Item", "Rec\\Item\\Rows\\1", "Rec\\Item\\Old"}) {
            ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
            ASSERT_EQ(key.SetStringValue("text", "old"), ERROR_SUCCESS);
            ASSERT_EQ(key.SetDWORDValue("flag", 1), ERROR_SUCCESS);
        }
    };
    writeOld();
    RegKey rec(&db);
    create(rec, "Rec");
    // The old record as stored, compared after each failed replace.
    const QString before = dump(db, rec);

    // Count the writes of one replace, then put the old record back and fail each write in turn.
    const int counted = db.writeCount();
    ASSERT_EQ(replaceRecord(db), ERROR_SUCCESS);
    const int writesOfAReplace = db.writeCount() - counted;
    ASSERT_GT(writesOfAReplace, 10);
    ASSERT_NE(dump(db, rec), before);
    // The old record is put back before the failing runs begin.
    writeOld();
    ASSERT_EQ(dump(db, rec), before);

    // Fails each write of the replace in turn, from the first to the last.
    for (int n = 1; n <= writesOfAReplace; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        db.failNthWrite(n);
        EXPECT_NE(replaceRecord(db), ERROR_SUCCESS);
        // 0 turns the failing off again before the check reads.
        db.failNthWrite(0);
        // No transaction is left open after the failure.
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_EQ(dump(db, rec), before);
    }
    // A replace after all the failures still succeeds.
    ASSERT_EQ(replaceRecord(db), ERROR_SUCCESS);
    EXPECT_EQ(readString("Rec\\Item\\Rows\\2", "text"), "new");
    EXPECT_EQ(subkeys("Rec\\Item"), QStringList {"Rows"});
}

TEST_F(RegistryTest, AWriteByASecondProcessIsSeenByTheNextRead)
{
    RegKey key(&db);
    create(key, "Software\\KelstromLabs\\Vexa\\Instrument");
    ASSERT_EQ(key.SetDWORDValue("OpenLabHeartbeat", 0), ERROR_SUCCESS);
    DWORD beat = 99;
    ASSERT_EQ(key.QueryDWORDValue("OpenLabHeartbeat", beat), ERROR_SUCCESS);
    ASSERT_EQ(beat, 0u);

    // The tool runs in a process of its own on the same file.
    const VexaRegResult set = runVexaReg(file, {"set", "Software\\KelstromLabs\\Vexa\\Instrument",
                                                "OpenLabHeartbeat", "dword", "7"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    ASSERT_EQ(key.QueryDWORDValue("OpenLabHeartbeat", beat), ERROR_SUCCESS);
    // The same open key, read again, sees the other process's write.
    EXPECT_EQ(beat, 7u) << "the same open key sees the other process's write";
    EXPECT_EQ(subkeys("Software\\KelstromLabs\\Vexa\\Instrument"), QStringList {});
}

TEST_F(RegistryTest, VexaRegRoundTripsADwordAndAString)
{
    const QString path = "Software\\KelstromLabs\\Vexa\\Instrument";
    const QString label = QString::fromUtf8("Säule 3 \"Nord\"");
    struct Step {
        QStringList args;
        int exitCode;
        QString out;
    };
    // "0x1E" is read as hexadecimal, 30; value names are found without case and the key path may
    // begin with HKEY_CURRENT_USER; 18446744073709551615 is 2^64 - 1. A list gives name, type and
    // value separated by tabs, in folded order, and a subkey as its name with a trailing
    // backslash.
    const Step steps[] = {
        {{"set", path, "RefillSpeed", "dword", "0x1E"}, 0, ""},
        {{"set", path, "InstrumentLabel", "sz", label}, 0, ""},
        {{"get", path, "refillspeed"}, 0, "30\n"},
        {{"get", "HKEY_CURRENT_USER\\" + path, "INSTRUMENTLABEL"}, 0, label + "\n"},
        {{"set", path, "Big", "qword", "18446744073709551615"}, 0, ""},
        {{"list", path}, 0, "Big\tREG_QWORD\t18446744073709551615\nInstrumentLabel\tREG_SZ\t" + label +
                                "\nRefillSpeed\tREG_DWORD\t30\n"},
        {{"list", "Software\\KelstromLabs"}, 0, "Vexa\\\n"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args.join(' ').toStdString());
        const VexaRegResult r = runVexaReg(file, s.args);
        EXPECT_EQ(r.exitCode, s.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out, s.out);
    }

    // What this process writes, the tool reads, and the other way round.
    RegKey key(&db);
    // KEY_ALL_ACCESS so the same key can also be written below.
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS), ERROR_SUCCESS);
    DWORD speed = 0;
    ASSERT_EQ(key.QueryDWORDValue("RefillSpeed", speed), ERROR_SUCCESS);
    EXPECT_EQ(speed, 30u);
    EXPECT_EQ(readString(path, "InstrumentLabel"), label);
    ASSERT_EQ(key.SetDWORDValue("KeepJournal", 1), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue("PressureUnits", "bar"), ERROR_SUCCESS);
    EXPECT_EQ(runVexaReg(file, {"get", path, "KeepJournal"}).out, "1\n");
    EXPECT_EQ(runVexaReg(file, {"get", path, "PressureUnits"}).out, "bar\n");
}

TEST_F(RegistryTest, VexaRegReportsMissingItemsAndBadArguments)
{
    // Makes A\B with its one value for the failures below to leave alone.
    ASSERT_EQ(runVexaReg(file, {"set", "A\\B", "v", "sz", "x"}).exitCode, 0);
    struct Case {
        QStringList args;
        int exitCode;
        const char* errContains;
    };
    // Exit code 1 for a key or value that is not there, 2 for a bad argument; 4294967296 is 2^32,
    // one past the largest dword.
    const Case cases[] = {
        {{"get", "A\\Missing", "v"}, 1, "key A\\Missing: not found"},
        {{"get", "A\\B", "missing"}, 1, "value missing in A\\B: not found"},
        {{"delete", "A\\B", "missing"}, 1, "not found"},
        {{"delete", "A\\Missing"}, 1, "not found"},
        {{"list", "Nowhere"}, 1, "not found"},
        {{"set", "A\\B", "v", "dword", "12x"}, 2, "not a dword value"},
        {{"set", "A\\B", "v", "dword", "4294967296"}, 2, "not a dword value"},
        {{"set", "A\\B", "v", "dword", "-1"}, 2, "not a dword value"},
        {{"set", "A\\B", "v", "string", "x"}, 2, "unknown type"},
        {{"get", "A\\\\B", "v"}, 2, "not a valid key path"},
        {{"get", "A\\B"}, 2, "wrong number of arguments"},
        {{"frobnicate", "A"}, 2, "unknown command"},
        {{}, 2, "usage"},
        {{"delete", "HKCU"}, 2, "root key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const VexaRegResult r = runVexaReg(file, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.errContains)) << r.err.toStdString();
        // A failure writes nothing to standard output.
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(readString("A\\B", "v"), "x") << "nothing was changed by the failures";
    // The value is deleted by its name in another case.
    EXPECT_EQ(runVexaReg(file, {"delete", "A\\B", "V"}).exitCode, 0);
    EXPECT_EQ(readString("A\\B", "v"), "<failed>");
    // Deleting A (asked for as "a") takes B with it, leaving the root without subkeys.
    EXPECT_EQ(runVexaReg(file, {"delete", "a"}).exitCode, 0);
    EXPECT_EQ(subkeys(""), QStringList {});
}

TEST(RegistryBusy, ABusyDatabaseGivesAFailedOperation)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/registry.sqlite";
    // A short timeout keeps the test quick; the waiting is SQLite's own.
    RegistryDatabase db(file, 20);
    RegKey key(&db);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Busy"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue("v", 1), ERROR_SUCCESS);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock; the update changes the data of every value and is not
    // committed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE vals SET data = 5", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(key.SetDWORDValue("v", 2), ERROR_BUSY);
    EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "Busy\\New"), ERROR_BUSY);
    // A transaction that cannot begin leaves the depth at 0.
    EXPECT_EQ(db.beginTransaction(), ERROR_BUSY);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_FALSE(db.lastError().isEmpty());
    // The other connection only holds the write lock, so opening and reading go on.
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "Busy"), ERROR_SUCCESS) << "reading goes on beside a writer";
    DWORD v = 0;
    EXPECT_EQ(key.QueryDWORDValue("v", v), ERROR_SUCCESS);
    // The reader sees 1, the last committed value.
    EXPECT_EQ(v, 1u) << "the other writer has not committed";

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(key.QueryDWORDValue("v", v), ERROR_SUCCESS);
    // After the commit the value is 5, as the other connection's update set every value's data.
    EXPECT_EQ(v, 5u);
    EXPECT_EQ(key.SetDWORDValue("v", 2), ERROR_SUCCESS);
}

TEST(RegistryBusy, AFileThatIsNoDatabaseFailsEveryOperation)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/registry.sqlite";
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x', which SQLite does not take as a database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    RegistryDatabase db(file);
    EXPECT_FALSE(db.isOpen());
    RegKey key(&db);
    EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "A"), ERROR_REGISTRY_IO_FAILED);
    // The root is attached so the calls below go to the database rather than failing for want of a
    // handle.
    key.Attach(HKEY_CURRENT_USER);
    DWORD v = 0;
    EXPECT_EQ(key.QueryDWORDValue("v", v), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(key.SetDWORDValue("v", 1), ERROR_REGISTRY_IO_FAILED);
    QString name;
    EXPECT_EQ(key.EnumKey(0, name), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(db.beginTransaction(), ERROR_REGISTRY_IO_FAILED);
}


// ---- damaged files and full disks ----

// A damaged database is never written to: not by the program, not by vexa-reg. It is left for the
// operator or support to recover, and every operation fails with the reason SQLite gives.
TEST(RegistryDamage, ADamagedFileIsKeptAsItIsAndEveryOperationGivesSQLitesReason)
{
    QTemporaryDir dir;
    const QByteArray good = writeFilledDatabase(dir.path() + "/good.sqlite");
    // The file must be at least 13 pages of 4096 bytes for the damaged pages to lie inside it.
    ASSERT_GE(good.size(), 13 * 4096) << "the torn pages lie inside the file";
    for (const DatabaseDamage& d : databaseDamages()) {
        SCOPED_TRACE(d.name);
        // Each damage gets a file of its own, with the bytes written so they can be compared
        // after.
        const auto [file, damaged] = writeDamagedDatabase(dir.path(), d, good);
        {
            RegistryDatabase db(file);
            EXPECT_FALSE(db.isOpen());
            EXPECT_EQ(db.lastError(), d.reason);
            RegKey key(&db);
            EXPECT_EQ(key.Open(HKEY_CURRENT_USER, "Software\\KelstromLabs\\Vexa\\Instrument"), ERROR_REGISTRY_IO_FAILED);
            EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\KelstromLabs\\Vexa\\Instrument"), ERROR_REGISTRY_IO_FAILED);
            EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "New"), ERROR_REGISTRY_IO_FAILED);
            // A later try gives the same reason as the first, not another one.
            EXPECT_EQ(db.lastError(), d.reason) << "every try says the same";
        }
        const QString instrument = "Software\\KelstromLabs\\Vexa\\Instrument";
        const QString refused = "vexa-reg: cannot open the registry database " + file + ": " + d.reason + "\n";
        const VexaRegResult get = runVexaReg(file, {"get", instrument, "HPLCType"});
        EXPECT_EQ(get.exitCode, 1);
        EXPECT_EQ(get.err, refused);
        const VexaRegResult set = runVexaReg(file, {"set", instrument, "HPLCType", "sz", "Other"});
        EXPECT_EQ(set.exitCode, 1);
        EXPECT_EQ(set.err, refused);
        // Compared byte for byte after the program and two runs of the tool.
        EXPECT_TRUE(readFile(file) == damaged) << "the damaged file is not touched";
    }

    // An empty file holds nothing yet: it is a new database, as SQLite takes it.
    const QString empty = dir.path() + "/empty.sqlite";
    // A file of 0 bytes.
    writeFile(empty, "");
    RegistryDatabase db(empty);
    RegKey key(&db);
    EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "New"), ERROR_SUCCESS);
}

// When the write-ahead file cannot grow, SQLite gives up the transaction by itself; the reason kept is
// the full disk, not the failure of the rollback that comes after it.
// The full disk comes first, so that the database is opened through it.
struct RegistryFullDisk : ::testing::Test {
    // Inside an open transaction, values too big for SQLite's page cache while the disk is full, until
    // SQLite gives the transaction up; the disk has room again afterwards. False when it never did.
    bool overflowTheTransaction(RegKey& key)
    {
        disk.full = true;
        // Values of 256 KiB, up to 64 of them (16 MiB), so the transaction outgrows the page
        // cache.
        const QByteArray big(256 * 1024, 'b');
        LONG rc = ERROR_SUCCESS;
        // Stops at the first write that does not succeed.
        for (int n = 0; n < 64 && rc == ERROR_SUCCESS; ++n)
            rc = key.SetBinaryValue(QString("v%1").arg(n), big);
        disk.full = false;
        // True only when the failure was ERROR_REGISTRY_IO_FAILED; 64 successes or another code
        // give false.
        return rc == ERROR_REGISTRY_IO_FAILED;
    }

    // Declared first because the database's path is built from it.
    QTemporaryDir dir;
    FullDiskDatabase disk;
    RegistryDatabase db {dir.path() + "/registry.sqlite"};
};

TEST_F(RegistryFullDisk, AFailedWriteKeepsTheFullDiskAsItsReasonAndTheOldValues)
{
    RegKey settings(&db);
    ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, "Software\\Vexa"), ERROR_SUCCESS);
    ASSERT_EQ(settings.SetStringValue("kept", "old"), ERROR_SUCCESS);

    // Full for every case below, so each one meets the full disk.
    disk.full = true;
    const struct {
        const char* name;
        std::function<LONG()> operation;
    } cases[] = {
        {"a key created", [&] { RegKey k(&db); return k.Create(HKEY_CURRENT_USER, "Software\\Vexa\\New"); }},
        {"a value set", [&] { return settings.SetStringValue("kept", "new"); }},
        {"a key deleted", [&] { RegKey k(&db); k.Attach(HKEY_CURRENT_USER); return k.RecurseDeleteKey("Software\\Vexa"); }},
        {"a transaction committed",
         [&] {
             RegTransaction transaction(db);
             RegKey k(&db);
             LONG rc = k.Create(HKEY_CURRENT_USER, "Software\\Vexa\\Stored");
             if (rc == ERROR_SUCCESS)
                 rc = k.SetStringValue("v", "x");
             // Commits only when both writes went in; otherwise the failure of the write is given.
             return rc == ERROR_SUCCESS ? transaction.commit() : rc;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused writes before this case, to show this case's failure came from the full
        // disk.
        const int refusedBefore = disk.refusedWrites;
        EXPECT_EQ(c.operation(), ERROR_REGISTRY_IO_FAILED);
        EXPECT_GT(disk.refusedWrites, refusedBefore);
        EXPECT_EQ(db.lastError(), "database or disk is full");
        // No transaction is left open after any failed case.
        EXPECT_EQ(db.transactionDepth(), 0);
    }

    disk.full = false;
    RegKey check(&db);
    ASSERT_EQ(check.Open(HKEY_CURRENT_USER, "Software\\Vexa"), ERROR_SUCCESS);
    QString value;
    ULONG room = 200;
    EXPECT_EQ(check.QueryStringValue("kept", value, &room), ERROR_SUCCESS);
    EXPECT_EQ(value, "old");
    QString name;
    // Neither the key made nor the one in the transaction exists, and the deleted key is still
    // there.
    EXPECT_EQ(check.EnumKey(0, name), ERROR_NO_MORE_ITEMS) << "no key of the failed writes is there";
    // With room again, the same value is written.
    EXPECT_EQ(check.SetStringValue("kept", "new"), ERROR_SUCCESS);
}

// A transaction too big for SQLite's page cache writes to the write-ahead file before its commit. When
// that fails, SQLite rolls the whole transaction back there and then; a write after it must not go in
// on its own, as if there were no transaction, even when the disk has room again.
TEST_F(RegistryFullDisk, AWriteAfterSQLiteGaveUpTheTransactionDoesNotGoInOnItsOwn)
{
    RegKey key(&db);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Big"), ERROR_SUCCESS);

    RegTransaction transaction(db);
    ASSERT_EQ(transaction.status(), ERROR_SUCCESS);
    // The transaction has been given up by SQLite while the RegTransaction object still stands.
    ASSERT_TRUE(overflowTheTransaction(key)) << "the page cache never spilled";
    EXPECT_EQ(db.lastError(), "database or disk is full");

    // A write after the give-up is refused rather than going in on its own.
    EXPECT_EQ(key.SetDWORDValue("after", 1), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(transaction.commit(), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(db.lastError(), "database or disk is full");
    EXPECT_EQ(db.transactionDepth(), 0);
    DWORD after = 0;
    // The refused write is not stored.
    EXPECT_EQ(key.QueryDWORDValue("after", after), ERROR_FILE_NOT_FOUND);
    QByteArray first;
    ULONG bytes = 0;
    // The first big value, written inside the transaction, was rolled back with it; a room of 0
    // does not matter since the value is not found.
    EXPECT_EQ(key.QueryBinaryValue("v0", first, &bytes), ERROR_FILE_NOT_FOUND);
    // Once the RegTransaction has ended, a write goes in.
    EXPECT_EQ(key.SetDWORDValue("after", 1), ERROR_SUCCESS) << "outside the transaction, writes go on";
}

// Making or deleting a key opens a savepoint of its own, and so does a nested transaction; after SQLite
// gave the transaction up there is none around them, so a savepoint would start a transaction of its
// own and its release commit the key while the caller's transaction reports failure.
TEST_F(RegistryFullDisk, KeysAndNestedTransactionsAfterSQLiteGaveUpTheTransactionDoNotGoInOnTheirOwn)
{
    const struct {
        const char* name;
        std::function<LONG()> operation;
        // Tells whether the operation's change reached the file: a key made is there, a key
        // deleted is gone.
        std::function<bool()> wentIn;
    } cases[] = {
        {"a key made",
         [&] { RegKey k(&db); return k.Create(HKEY_CURRENT_USER, "Made\\Below"); },
         [&] { RegKey k(&db); return k.Open(HKEY_CURRENT_USER, "Made") == ERROR_SUCCESS; }},
        {"a key deleted with its subtree",
         [&] { RegKey k(&db); k.Attach(HKEY_CURRENT_USER); return k.RecurseDeleteKey("Kept"); },
         [&] { RegKey k(&db); return k.Open(HKEY_CURRENT_USER, "Kept") != ERROR_SUCCESS; }},
        {"a key without subkeys deleted",
         [&] { RegKey k(&db); k.Attach(HKEY_CURRENT_USER); return k.DeleteSubKey("Leaf"); },
         [&] { RegKey k(&db); return k.Open(HKEY_CURRENT_USER, "Leaf") != ERROR_SUCCESS; }},
        {"a nested transaction",
         [&] {
             RegTransaction nested(db);
             if (nested.status() != ERROR_SUCCESS)
                 return nested.status();
             RegKey k(&db);
             LONG rc = k.Create(HKEY_CURRENT_USER, "Nested");
             return rc == ERROR_SUCCESS ? nested.commit() : rc;
         },
         [&] { RegKey k(&db); return k.Open(HKEY_CURRENT_USER, "Nested") == ERROR_SUCCESS; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each case; Create also opens a key that is there already, and the earlier
        // cases' failures left these keys in place.
        RegKey setup(&db);
        ASSERT_EQ(setup.Create(HKEY_CURRENT_USER, "Kept\\Child"), ERROR_SUCCESS);
        ASSERT_EQ(setup.Create(HKEY_CURRENT_USER, "Leaf"), ERROR_SUCCESS);
        RegKey big(&db);
        ASSERT_EQ(big.Create(HKEY_CURRENT_USER, "Big"), ERROR_SUCCESS);

        RegTransaction transaction(db);
        ASSERT_EQ(transaction.status(), ERROR_SUCCESS);
        // SQLite gives up the outer transaction here, before the operation runs.
        ASSERT_TRUE(overflowTheTransaction(big)) << "the page cache never spilled";

        EXPECT_EQ(c.operation(), ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(db.lastError(), "database or disk is full");
        // Checked while the outer RegTransaction is still open.
        EXPECT_FALSE(c.wentIn()) << "in while the transaction is still open";
        // The outer commit fails too, and leaves no transaction open.
        EXPECT_EQ(transaction.commit(), ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(db.transactionDepth(), 0);
        // Checked again after the failed commit, where a change made on its own would now show.
        EXPECT_FALSE(c.wentIn()) << "in after the transaction failed";
    }
}

} // namespace
