// Error and user names from the C library.
#include "platform/SystemText.h"

#include <pwd.h>
#include <system_error>
#include <vector>

QString systemReason(int error)
{
    return error == 0 ? QString() : QString::fromStdString(std::error_code(error, std::generic_category()).message());
}

QString userNameOf(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString("user id %1").arg(uid);
}
