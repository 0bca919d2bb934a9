// Runs a piece of a test as another user: in a child process that drops to that user (only root can),
// with what it tells handed back through a pipe.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The bytes `work` returned, run as `uid` (group `uid` too, no supplementary groups); nothing when the
// child could not become that user or did not end normally, with the reason in `failure`. The child
// runs only this thread: `work` must not rely on the suite's other threads.
inline std::optional<QByteArray> toldAsUser(uid_t uid, const std::function<QByteArray()>& work, QString& failure)
{
    int ends[2];
    if (::pipe(ends) != 0) {
        failure = "no pipe";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(3);
        const QByteArray told = work();
        const ssize_t written = ::write(ends[1], told.constData(), size_t(told.size()));
        ::_exit(written == told.size() ? 0 : 4);
    }
    ::close(ends[1]);
    QByteArray told;
    char buffer[4096];
    for (ssize_t got; child > 0 && (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, got);
    ::close(ends[0]);
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure = QString("the child as user %1 failed (status %2)").arg(uid).arg(status);
        return std::nullopt;
    }
    return told;
}
