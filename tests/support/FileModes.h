// The permission bits of files and folders, and a umask set for one test, so that tests of what the
// program creates private see the same defaults wherever they run.
#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The permission bits of the path (without following a link), or -1 when it does not exist.
inline int fileMode(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// The common desktop umask, which leaves new files readable by every user unless the program says
// otherwise.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask = 022) : previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous;
};
