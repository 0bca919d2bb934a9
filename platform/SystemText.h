// The system's own words for messages: what a failed call reported, and the names of users and groups
// from the system's user database.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <sys/types.h>

// The system's description of an errno value; empty for 0.
QString systemReason(int error);

// A reason worded as a sentence of its own ("The folder /lab does not exist", the system's "No such file
// or directory") as it reads inside another sentence, after a colon or "because": its first word in lower
// case, unless that word is a name (a path, or a word with another capital, such as VexaZKV, ACL, I/O).
QString asClause(const QString& sentence);

// A user's entry in the user database: the logon name and the user's own (primary) group.
struct UserEntry {
    bool found = false;
    QByteArray name;
    gid_t group = 0;
};
UserEntry userEntryOf(uid_t uid);

// A group's entry: its name and the logon names it lists as its members.
struct GroupEntry {
    bool found = false;
    QByteArray name;
    QByteArrayList members;
};
GroupEntry groupEntryOf(gid_t gid);

// The logon name of a user id, or "user id N" when the system knows no such user.
QString userNameOf(uid_t uid);
// The name of a group id, or "group id N" when the system knows no such group.
QString groupNameOf(gid_t gid);
