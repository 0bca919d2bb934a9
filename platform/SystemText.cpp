// Error texts, and user and group entries from the C library.
#include "platform/SystemText.h"

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <system_error>
#include <vector>

namespace {
// One entry looked up by its id with the reentrant call, the buffer grown while the entry does not fit
// (a group of many members can need more than any first guess).
template <typename Entry, typename Id>
bool lookUp(int (*call)(Id, Entry*, char*, size_t, Entry**), Id id, Entry& entry, std::vector<char>& buffer)
{
    // Starts at 16 KiB and grows fourfold on ERANGE: 16K, 64K, 256K, 1M, 4M, 16M. Once it reaches
    // 1 << 24, another ERANGE ends the loop with false, so there are at most six calls.
    buffer.resize(16384);
    for (;;) {
        Entry* found = nullptr;
        const int rc = call(id, &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (std::size_t(1) << 24)) {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        // A zero return with a null `found` means no entry has the id; that counts as not found.
        return rc == 0 && found;
    }
}

QString nameOr(const QByteArray& name, const char* kind, unsigned long id)
{
    // An id with no name reads as, for example, "user id 1000".
    return name.isEmpty() ? QString("%1 id %2").arg(QLatin1String(kind)).arg(id) : QString::fromLocal8Bit(name);
}
}

QString systemReason(int error)
{
    // Zero gives an empty text; any other value gives the generic category's message for that
    // errno.
    return error == 0 ? QString() : QString::fromStdString(std::error_code(error, std::generic_category()).message());
}

// Lowercases the first letter only when the first word is capitalized in its first letter alone.
// "No such file" becomes "no such file", while "I/O error" and "SQLite busy" stay as they are. An
// empty sentence comes back unchanged.
QString asClause(const QString& sentence)
{
    const qsizetype space = sentence.indexOf(u' ');
    const QStringView word = QStringView(sentence).first(space < 0 ? sentence.size() : space);
    auto upper = [](QChar c) { return c.isUpper(); };
    if (word.isEmpty() || !upper(word[0]) || std::any_of(word.begin() + 1, word.end(), upper))
        return sentence;
    return sentence[0].toLower() + sentence.mid(1);
}

UserEntry userEntryOf(uid_t uid)
{
    UserEntry result;
    passwd entry {};
    std::vector<char> buffer;
    if (lookUp(&::getpwuid_r, uid, entry, buffer) && entry.pw_name) {
        result.found = true;
        result.name = entry.pw_name;
        result.group = entry.pw_gid;
    }
    return result;
}

GroupEntry groupEntryOf(gid_t gid)
{
    GroupEntry result;
    group entry {};
    std::vector<char> buffer;
    if (lookUp(&::getgrgid_r, gid, entry, buffer) && entry.gr_name) {
        result.found = true;
        result.name = entry.gr_name;
        // gr_mem is a null-terminated list; it is also checked for null itself.
        for (char** member = entry.gr_mem; member && *member; ++member)
            result.members << QByteArray(*member);
    }
    return result;
}

QString userNameOf(uid_t uid)
{
    return nameOr(userEntryOf(uid).name, "user", uid);
}

QString groupNameOf(gid_t gid)
{
    return nameOr(groupEntryOf(gid).name, "group", gid);
}
