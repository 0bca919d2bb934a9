// Symbolic links that belong to another user, for the tests of what the program writes through links.
// Only root can give a link away (lchown); elsewhere the tests that need one are skipped.
#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

// The user the links are given to: "nobody" on Debian.
inline constexpr uid_t StrangerUid = 65534;

inline bool canGiveLinksAway()
{
    return geteuid() == 0;
}

// A link at `link` with the text `target`, made by this process; true when it was made.
inline bool makeOwnLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// The same link, then given to the stranger; true when both were done.
inline bool makeStrangersLink(const QString& target, const QString& link)
{
    return makeOwnLink(target, link) && ::lchown(QFile::encodeName(link).constData(), StrangerUid, StrangerUid) == 0;
}

#define SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY()                                                                          \
    do {                                                                                                               \
        if (!canGiveLinksAway())                                                                                       \
            GTEST_SKIP() << "only root can make a link that belongs to another user";                                  \
    } while (false)
