// The system's own words for messages: what a failed call reported, and the logon name of a user.
#pragma once

#include <QString>

#include <sys/types.h>

// The system's description of an errno value; empty for 0.
QString systemReason(int error);
// The logon name of a user id, or "user id N" when the system knows no such user.
QString userNameOf(uid_t uid);
