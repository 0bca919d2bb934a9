// Folder lookup from the XDG environment.
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <pwd.h>
#include <unistd.h>

namespace {
// An empty value counts as unset, so HOME="" gives the fallback just as an absent HOME does; a set
// value is decoded with the local 8-bit encoding.
QString envOr(const char* name, const QString& fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
}

QString homeDir()
{
    return envOr("HOME", QDir::homePath());
}

// XDG_DESKTOP_DIR from ~/.config/user-dirs.dirs, else ~/Desktop.
QString desktopDir(const QString& configHome)
{
    QFile f(configHome + "/user-dirs.dirs");
    // When the file cannot be opened, or holds no usable XDG_DESKTOP_DIR line, the result is the
    // Desktop folder under the home folder.
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.startsWith("XDG_DESKTOP_DIR="))
                continue;
            // 16 is the length of "XDG_DESKTOP_DIR=": the line XDG_DESKTOP_DIR="$HOME/Work" gives
            // "$HOME/Work", then $HOME/Work once the quotes go, then the home folder followed by
            // /Work.
            QString value = line.mid(16);
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            value.replace("$HOME", homeDir());
            // A value left empty is skipped, and the lines after it are still read.
            if (!value.isEmpty())
                return value;
        }
    }
    return homeDir() + "/Desktop";
}

QString executableFolder()
{
    // Without an application object, the executable is found through the target of the
    // /proc/self/exe link.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
}
}

PlatformPaths PlatformPaths::fromEnvironment()
{
    PlatformPaths p;
    const QString configHome = envOr("XDG_CONFIG_HOME", homeDir() + "/.config");
    p.appData = envOr("XDG_DATA_HOME", homeDir() + "/.local/share");
    p.desktop = desktopDir(configHome);
    p.programData = envOr("PROGRAMDATA", "/etc");
    p.windowsDir = envOr("WINDIR", "/etc");
    p.programFolder = executableFolder();
    p.registryFile = envOr("VEXA_REGISTRY", configHome + "/KelstromLabs/registry.sqlite");
    // With VEXA_REGISTRY unset or empty, the private check starts at the config home, so every
    // folder down to the database's is judged; with it set, only the database's own folder is
    // judged.
    p.registryTop = qEnvironmentVariableIsEmpty("VEXA_REGISTRY") ? configHome : QFileInfo(p.registryFile).absolutePath();
    return p;
}

PlatformPaths PlatformPaths::under(const QString& root)
{
    PlatformPaths p;
    p.appData = root + "/appdata";
    p.desktop = root + "/Desktop";
    p.programData = root + "/programdata";
    p.windowsDir = root + "/windows";
    p.programFolder = root + "/program";
    p.registryFile = root + "/config/KelstromLabs/registry.sqlite";
    p.registryTop = root + "/config";
    return p;
}

QString currentLogonName()
{
    // The effective user's account entry comes first; USER is the fallback and may be empty.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}
