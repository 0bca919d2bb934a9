// Where the data goes and how numbers and dates are read, from the environment: the folders of
// PlatformPaths and the user locale, each over a table of environments.
#include "platform/Paths.h"
#include "platform/UserLocale.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

const char* const PathVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "PROGRAMDATA", "WINDIR", "VEXA_REGISTRY"};

struct PathsCase {
    const char* name;
    // Variables to set, "~" standing for the test's home folder; the others are removed.
    std::map<std::string, std::string> variables;
    // The user-dirs file below the configuration folder ("~" again), if there is one.
    std::optional<std::string> userDirs;
    const char* appData;
    const char* desktop;
    const char* programData;
    const char* windowsDir;
    const char* registryFile;
    const char* registryTop;
};

QString inHome(const QString& text, const QString& home)
{
    return QString(text).replace("~", home);
}

class PathsFromEnvironment : public ::testing::TestWithParam<PathsCase> {};

TEST_P(PathsFromEnvironment, EachFolderFromItsVariableOrItsDefault)
{
    const PathsCase& c = GetParam();
    QTemporaryDir dir;
    const QString home = dir.path();
    ScopedEnvironment environment;
    for (const char* name : PathVariables)
        environment.unset(name);
    environment.set("HOME", home.toLocal8Bit().constData());
    for (const auto& [name, value] : c.variables)
        environment.set(name.c_str(), inHome(QString::fromStdString(value), home).toLocal8Bit().constData());
    if (c.userDirs) {
        const QString configHome = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") ? home + "/.config"
                                                                                 : qEnvironmentVariable("XDG_CONFIG_HOME");
        ASSERT_TRUE(QDir().mkpath(configHome));
        QFile file(configHome + "/user-dirs.dirs");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(*c.userDirs));
    }

    const PlatformPaths p = PlatformPaths::fromEnvironment();
    EXPECT_EQ(p.appData, inHome(c.appData, home));
    EXPECT_EQ(p.desktop, inHome(c.desktop, home));
    EXPECT_EQ(p.programData, inHome(c.programData, home));
    EXPECT_EQ(p.windowsDir, inHome(c.windowsDir, home));
    EXPECT_EQ(p.registryFile, inHome(c.registryFile, home));
    EXPECT_EQ(p.registryTop, inHome(c.registryTop, home));
    // The program folder is the running executable's, whatever the environment says.
    EXPECT_EQ(QFileInfo(p.programFolder).canonicalFilePath(), QFileInfo(VEXA_BUILD_DIR "/tests").canonicalFilePath());
}

INSTANTIATE_TEST_SUITE_P(Environments, PathsFromEnvironment, ::testing::Values(
    PathsCase {"onlyHome", {}, std::nullopt,
               "~/.local/share", "~/Desktop", "/etc", "/etc", "~/.config/KelstromLabs/registry.sqlite", "~/.config"},
    PathsCase {"xdgFolders", {{"XDG_DATA_HOME", "~/data"}, {"XDG_CONFIG_HOME", "~/cfg"}},
               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
               "~/data", "~/Schreibtisch", "/etc", "/etc", "~/cfg/KelstromLabs/registry.sqlite", "~/cfg"},
    // An empty variable counts as a missing one, as the XDG rules say.
    PathsCase {"emptyValues", {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"PROGRAMDATA", ""}, {"WINDIR", ""},
                               {"VEXA_REGISTRY", ""}}, std::nullopt,
               "~/.local/share", "~/Desktop", "/etc", "/etc", "~/.config/KelstromLabs/registry.sqlite", "~/.config"},
    PathsCase {"overrides", {{"PROGRAMDATA", "~/programdata"}, {"WINDIR", "~/windows"}, {"VEXA_REGISTRY", "~/r.sqlite"}},
               std::nullopt, "~/.local/share", "~/Desktop", "~/programdata", "~/windows", "~/r.sqlite", "~"},
    // The user-dirs file in the default configuration folder, with comments, other folders and blanks.
    PathsCase {"userDirsWithOtherLines", {},
               "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n  XDG_DESKTOP_DIR=\"/srv/desk\"  \n",
               "~/.local/share", "/srv/desk", "/etc", "/etc", "~/.config/KelstromLabs/registry.sqlite", "~/.config"},
    PathsCase {"userDirsUnquoted", {}, "XDG_DESKTOP_DIR=$HOME/Desk\n",
               "~/.local/share", "~/Desk", "/etc", "/etc", "~/.config/KelstromLabs/registry.sqlite", "~/.config"},
    // A desktop that is the home folder itself, and an empty entry, which falls back to ~/Desktop.
    PathsCase {"desktopIsHome", {}, "XDG_DESKTOP_DIR=\"$HOME/\"\n",
               "~/.local/share", "~/", "/etc", "/etc", "~/.config/KelstromLabs/registry.sqlite", "~/.config"},
    PathsCase {"emptyDesktopEntry", {}, "XDG_DESKTOP_DIR=\"\"\n",
               "~/.local/share", "~/Desktop", "/etc", "/etc", "~/.config/KelstromLabs/registry.sqlite", "~/.config"}),
    [](const auto& info) { return std::string(info.param.name); });

const char* const LocaleVariables[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};

struct LocaleCase {
    const char* name;
    std::map<std::string, std::string> variables; // the others are removed
    const char* decimalSeparator;
    const char* shortDateFormat;
    const char* longTimeFormat;
};

class LocaleFromEnvironment : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleFromEnvironment, SeparatorFromTheNumericLocaleAndPicturesFromTheTimeLocale)
{
    const LocaleCase& c = GetParam();
    ScopedEnvironment environment;
    for (const char* name : LocaleVariables)
        environment.unset(name);
    for (const auto& [name, value] : c.variables)
        environment.set(name.c_str(), value.c_str());
    const UserLocale locale = UserLocale::fromEnvironment();
    EXPECT_EQ(locale.decimalSeparator, c.decimalSeparator);
    EXPECT_EQ(locale.shortDateFormat, c.shortDateFormat);
    EXPECT_EQ(locale.longTimeFormat, c.longTimeFormat);
}

INSTANTIATE_TEST_SUITE_P(Environments, LocaleFromEnvironment, ::testing::Values(
    // Without any locale the program reads numbers and dates as in the United States.
    LocaleCase {"nothingSet", {}, ".", "M/d/yy", "h:mm:ss AP"},
    LocaleCase {"posix", {{"LANG", "POSIX"}}, ".", "M/d/yy", "h:mm:ss AP"},
    LocaleCase {"cUtf8", {{"LANG", "C.UTF-8"}}, ".", "M/d/yy", "h:mm:ss AP"},
    LocaleCase {"langOnly", {{"LANG", "de_DE.UTF-8"}}, ",", "dd.MM.yy", "HH:mm:ss"},
    LocaleCase {"modifierDropped", {{"LANG", "de_DE.UTF-8@euro"}}, ",", "dd.MM.yy", "HH:mm:ss"},
    LocaleCase {"numericBeforeLang", {{"LANG", "en_US.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}}, ",", "M/d/yy", "h:mm:ss AP"},
    LocaleCase {"timeBeforeLang", {{"LANG", "en_US.UTF-8"}, {"LC_TIME", "sv_SE.UTF-8"}}, ".", "yyyy-MM-dd", "HH:mm:ss"},
    LocaleCase {"allBeforeEverything",
                {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_NUMERIC", "en_US.UTF-8"}, {"LC_TIME", "en_US.UTF-8"}, {"LANG", "en_US.UTF-8"}},
                ",", "dd/MM/yyyy", "HH:mm:ss"},
    // An empty variable counts as a missing one.
    LocaleCase {"emptyAll", {{"LC_ALL", ""}, {"LC_NUMERIC", ""}, {"LANG", "de_DE.UTF-8"}}, ",", "dd.MM.yy", "HH:mm:ss"}),
    [](const auto& info) { return std::string(info.param.name); });

}
