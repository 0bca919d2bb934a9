// Writing a file the operator named, in a folder other users may write too, without being led onto
// another file: the path is walked one name at a time and a symbolic link is followed only when it is
// the operator's own; the file is written into a new temporary beside its target, only through the
// descriptor that created it, and put in place by a rename once it is whole.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

class GuardedSaveFile {
public:
    enum class Permissions {
        Private,      // 0600 whatever the umask: the operator's own records, such as a copy of the log
        LikeReplaced, // those of the file it replaces, or 0666 less the umask for a new file
    };

    GuardedSaveFile(const QString& path, Permissions permissions);
    // A file that was opened and not committed is removed.
    ~GuardedSaveFile();
    GuardedSaveFile(const GuardedSaveFile&) = delete;
    GuardedSaveFile& operator=(const GuardedSaveFile&) = delete;

    // Finds the target through the operator's own links and creates the temporary (0600) beside it.
    // False with errorString(); linkRefused() tells when a link of another user was the reason. A
    // folder, or anything but a regular file, at the target is refused too.
    bool open();
    // The temporary's descriptor while it is open, else -1. Whoever writes through it leaves it open.
    int handle() const { return fd; }
    // Writes the bytes at the descriptor's position; the number written, fewer with errorString() set
    // when the rest could not be written.
    qint64 write(QByteArrayView bytes);
    // Gives the file its mode on the descriptor, flushes it to the disk and renames it over the target.
    // A temporary that is no longer this file (a co-user of the folder swapped it for a link or a file of
    // their own) is not put in place, and whatever such a swap put at the target is taken away again.
    // False with errorString(); the temporary is removed then.
    bool commit();
    // Removes the temporary, when it is still this file.
    void cancel();

    bool linkRefused() const { return refusedLink; }
    // Why the last step failed, without a closing full stop; empty when none did.
    QString errorString() const { return error; }
    // The file that is replaced, after the operator's own links; the path as given until then.
    QString targetPath() const;

    // The protected-links rule: a link is followed when it is the operator's own, or root's (a link of
    // the system's, such as /var/run; root needs no link to reach any file). Another user's link is not.
    static bool followsLinkOf(uid_t owner, uid_t operatorUid);
    // Why a link of another user is not followed, naming the link and its owner.
    static QString refusedLinkText(const QString& link, uid_t owner);

private:
    bool resolve();
    bool createTemporary();
    bool fail(const QString& reason);
    bool failWithErrno(const QString& what);
    // Whether the name in the target's folder is still the file behind the descriptor.
    bool namesThisFile(const QByteArray& name) const;
    mode_t finalMode() const;
    void closeDescriptors();

    QString requested;
    Permissions permissions;
    QString error;
    bool refusedLink = false;
    int folder = -1;          // the target's folder, held open (O_PATH) from the walk to the rename
    QString folderPath;       // the folder as the walk reached it, for the messages
    QByteArray name;          // the target's name in the folder
    mode_t replacedMode = 0;  // the permission bits of the file at the target
    bool replacing = false;   // a file stands at the target
    QByteArray temporaryName; // while the temporary has a name of its own
    int fd = -1;
    dev_t device = 0;         // the temporary's inode, to know it again by its name
    ino_t inode = 0;
};
