// The kernel's protected-hardlinks rule as a test sets it: the program reads the rule from a file of
// the test's that says "1" (on) or "0" (off), or from no file at all, for as long as this lives.
#pragma once

#include "platform/OtherWriters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ScopedHardLinkProtection {
public:
    // `setting` empty: the file is missing, so the rule cannot be read.
    explicit ScopedHardLinkProtection(const QByteArray& setting)
    {
        const QString file = dir.filePath("protected_hardlinks");
        if (!setting.isEmpty()) {
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(setting + "\n");
        }
        setHardLinkProtectionFile(file);
    }
    ~ScopedHardLinkProtection() { setHardLinkProtectionFile(QString()); }
    ScopedHardLinkProtection(const ScopedHardLinkProtection&) = delete;
    ScopedHardLinkProtection& operator=(const ScopedHardLinkProtection&) = delete;

private:
    QTemporaryDir dir;
};
