// The INI reader: Windows lookup rules on files written by hand.
#include "platform/IniFile.h"
#include "platform/OutsideFile.h"
#include "support/LargeFiles.h"
#include "support/OpenWatchdog.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {
const char* const sampleIni =
    "; data system settings\n"
    "Orphan=before any section\n"
    "[General]\r\n"
    "_DDEOnLine=WrongSection\r\n"
    "[ pcs,1 ]\r\n"
    "  _ddeonline  =   HPCORE1   \r\n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "HalfQuoted=\"open\n"
    "Empty=\n"
    "NoEquals\n"
    ";_Commented=yes\n"
    "Repeated=first\n"
    "Repeated=second\n"
    "Path=a=b\n"
    "[PCS,2]\n"
    "_DDEOnLine=HPCORE2\n"
    "[PCS,1]\n"
    "Late=in a repeated section\n";

struct LookupCase {
    const char* section;
    const char* key;
    const char* expected;
};
}

TEST(IniFile, LookupFollowsTheWindowsRules)
{
    const LookupCase cases[] = {
        {"PCS,1", "_DDEOnLine", "HPCORE1"},     // section and key without case, value trimmed
        {"PCS,2", "_ddeonline", "HPCORE2"},
        {"General", "_DDEOnLine", "WrongSection"},
        {"PCS,1", "Quoted", "  spaced  "},      // one pair of quotes goes, what they enclose stays
        {"PCS,1", "Single", "x"},
        {"PCS,1", "HalfQuoted", "\"open"},      // unmatched quote stays
        {"PCS,1", "Empty", ""},
        {"PCS,1", "NoEquals", ""},
        {"PCS,1", ";_Commented", "<default>"},  // comment lines are not keys
        {"PCS,1", "_Commented", "<default>"},
        {"PCS,1", "Repeated", "first"},         // the first of two keys
        {"PCS,1", "Path", "a=b"},               // only the first '=' separates
        {"PCS,1", "Late", "<default>"},         // only the first section of a name is read
        {"PCS,3", "_DDEOnLine", "<default>"},   // missing section
        {"PCS,1", "Missing", "<default>"},      // missing key
        {"", "Orphan", "<default>"},            // lines before the first section belong to none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_EQ(IniFile::findValue(sampleIni, c.section, c.key, "<default>", 600), QString(c.expected));
    }
}

TEST(IniFile, ResultIsCutToTheBufferLessTheTerminator)
{
    const QString text = "[S]\nK=" + QString(700, 'a') + "\n";
    EXPECT_EQ(IniFile::findValue(text, "S", "K", "", 600).size(), 599);
    EXPECT_EQ(IniFile::findValue("[S]\nK=abcdef\n", "S", "K", "", 4), "abc");
    EXPECT_EQ(IniFile::findValue("[S]\nK=abcdef\n", "S", "K", "", 1), "");
    EXPECT_EQ(IniFile::findValue("[S]\nK=abcdef\n", "S", "K", "", 0), "");
    EXPECT_EQ(IniFile::findValue("", "S", "K", "default", 4), "def"); // the default too
}

TEST(IniFile, ReadsFilesInTheirEncodingAndGivesTheDefaultForAMissingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct FileCase {
        const char* name;
        QByteArray bytes;
    };
    const FileCase files[] = {
        {"utf8.ini", QByteArray("\xEF\xBB\xBF[PCS,1]\r\n_DDEOnLine=Gr\xC3\xBC\xC3\x9F" "e\r\n")},
        {"utf16.ini", QByteArray("\xFF\xFE[\0P\0C\0S\0,\0001\0]\0\n\0_\0D\0D\0E\0O\0n\0L\0i\0n\0e\0=\0G\0r\0"
                                 "\xFC\0\xDF\0e\0\n\0", 52)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        QFile file(dir.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        EXPECT_EQ(IniFile::readString(file.fileName(), "PCS,1", "_DDEOnLine", "", 600),
                  QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"));
    }
    EXPECT_EQ(IniFile::readString(dir.filePath("absent.ini"), "PCS,1", "_DDEOnLine", "", 600), "");
    EXPECT_EQ(IniFile::readString(dir.filePath("absent.ini"), "PCS,1", "_DDEOnLine", "dflt", 600), "dflt");
    EXPECT_EQ(IniFile::readString(dir.path(), "PCS,1", "_DDEOnLine", "", 600), ""); // a folder, not a file
}

// A name that is no file, or a file larger than an ini file can be, gives the default and says why it
// was not read; the largest ini file that is read still gives its value.
TEST(IniFile, ANameThatIsNoFileOrTooLargeGivesTheDefaultAndSaysWhy)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("win.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    writeSparseFile(dir.filePath("huge.ini"), HugeSparseSize);
    QByteArray last = "[PCS,1]\n_DDEOnLine=LAST\n";
    last += QByteArray(IniFileLimit - last.size(), ' ');
    writeFile(dir.filePath("last.ini"), last);
    writeFile(dir.filePath("over.ini"), last + " ");
    const struct {
        QString path;
        const char* value;
        const char* why;
    } cases[] = {
        {pipe, "dflt", "is a named pipe (FIFO), not a regular file"},
        {dir.path(), "dflt", "is a folder, not a regular file"},
        {dir.filePath("absent.ini"), "dflt", ""},
        {dir.filePath("huge.ini"), "dflt",
         "holds more than 1 MB (1048576 bytes), the most an ini file can hold: its size is 1610612736 bytes"},
        {dir.filePath("over.ini"), "dflt",
         "holds more than 1 MB (1048576 bytes), the most an ini file can hold: its size is 1048577 bytes"},
        {dir.filePath("last.ini"), "LAST", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why = "unset";
        OpenWatchdog watchdog;
        EXPECT_EQ(IniFile::readString(c.path, "PCS,1", "_DDEOnLine", "dflt", 600, &why), c.value);
        EXPECT_EQ(why, c.why);
    }
}
