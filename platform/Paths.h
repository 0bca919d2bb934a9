// The folders the program uses in place of the Windows ones, each overridable for tests.
#pragma once

#include <QString>

struct PlatformPaths {
    QString appData;       // %APPDATA%: $XDG_DATA_HOME, default ~/.local/share
    QString desktop;       // %USERPROFILE%\Desktop: the XDG desktop folder
    QString programData;   // %PROGRAMDATA%: $PROGRAMDATA, default /etc
    QString windowsDir;    // the Windows directory: $WINDIR, default /etc
    QString programFolder; // the folder of the running executable
    QString registryFile;  // the registry stand-in's database: $VEXA_REGISTRY or the default
    QString registryTop;   // the highest folder of the database's that must be the user's alone:
                           // $XDG_CONFIG_HOME, or the folder of $VEXA_REGISTRY

    // Reads the environment (and the XDG user-dirs file for the desktop).
    static PlatformPaths fromEnvironment();
    // Everything below one folder, for tests.
    static PlatformPaths under(const QString& root);
};

// The POSIX logon name of the user running the program, or "" when it cannot be found.
QString currentLogonName();
