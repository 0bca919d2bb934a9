// Access ACL entries set on a file or folder for a test, with the system's setfacl, so that the
// program's reading of them is checked against an independent tool.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

enum class AclKind { Access, Default };

// Adds the entries ("user:65533:rwx", "mask::r-x", comma-separated as setfacl takes them) to the access
// ACL, or to a folder's default ACL, which new files and folders in it inherit; true when setfacl took
// them.
inline bool setAcl(const QString& path, const QString& entries, AclKind kind = AclKind::Access)
{
    QStringList arguments {"-m", entries, path};
    if (kind == AclKind::Default)
        arguments.prepend("-d");
    QProcess setfacl;
    setfacl.start("setfacl", arguments);
    return setfacl.waitForFinished(10000) && setfacl.exitStatus() == QProcess::NormalExit && setfacl.exitCode() == 0;
}

#define ASSERT_ACL_OR_SKIP(call)                                                                                       \
    do {                                                                                                               \
        if (!(call))                                                                                                   \
            GTEST_SKIP() << "this file system or system takes no ACLs (setfacl failed)";                              \
    } while (false)
