// Writing a file the operator named, in a folder other users may write too, without being led onto
// another file: the path is walked one name at a time and a symbolic link is followed only when it is
// the operator's own (or root's, or trusted as linkRefusalOf says); the file is written into a new
// temporary beside its target, only through the descriptor that created it, and put in place by a
// rename once it is whole, with its inode checked before and after the rename. The same walk reaches a
// folder the program writes records into.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

class FileWriter;

class GuardedSaveFile {
public:
    enum class Permissions {
        Private,      // 0600 whatever the umask: the operator's own records, such as a copy of the log
        LikeReplaced, // those of the operator's own file it replaces, never more than 0666 less the umask;
                      // 0666 less the umask for a new file or one that is not the operator's
    };
    // What the walk to a folder does with a folder on the way that does not exist.
    enum class MissingFolders {
        Refused,
        Made, // made 0700, and the folder it was made in flushed to the disk before the walk goes on
    };

    // A folder the walk reached, held open by its descriptor (O_PATH) for as long as this lives.
    class Folder {
    public:
        Folder() = default;
        ~Folder();
        Folder(Folder&& other) noexcept;
        Folder& operator=(Folder&& other) noexcept;
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;

        bool reached() const { return descriptor >= 0; }
        int descriptor = -1;
        QString path;             // the folder as the walk reached it, through the operator's own links
        QString error;            // why it was not reached, without a closing full stop
        bool linkRefused = false; // a link of another user was the reason
    };
    // Walks to the folder as open() walks to the folder of a file. The folder itself may be reached
    // through a link of the operator's own too; a folder that is not the operator's, such as a group
    // folder, is gone through as it is.
    static Folder reachFolder(const QString& path, MissingFolders missing, FileWriter* writer = nullptr);
    // Flushes the folder that holds the reached folder's name (the one above it on the disk, whatever
    // links led to it), so that a folder whose making never reached the disk (a start stopped right
    // after making it, or an earlier version) is not lost with its files in a power cut. False with the
    // reason.
    static bool flushIntoParent(const Folder& folder, FileWriter* writer, QString& reason);

    // The writer, when given, makes the calls that write, flush, create and rename (tests watch them
    // there); null: the system's.
    GuardedSaveFile(const QString& path, Permissions permissions, FileWriter* writer = nullptr);
    // The file `name` in a folder already reached, which is not walked again. A link at the name is
    // not followed.
    GuardedSaveFile(const Folder& folder, const QByteArray& name, Permissions permissions, FileWriter* writer = nullptr);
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
    // Gives the file its mode on the descriptor, flushes it to the disk, checks that the temporary's name
    // still holds it and puts it in place: the target's old file and the new one change names in one
    // step, or, where the file system cannot swap two names, the old file keeps a second name
    // ("<name>.vexa-old-XXXXXX", or is moved there where the file system has no second names) while a
    // rename puts the new file in place. Where nothing is expected at the target (the old file went
    // meanwhile, a new file, the old file moved aside), that rename replaces nothing: a file someone put
    // there stays, and the new file is kept under a name of the second form. Then the folder is flushed,
    // after a failed save too. The save removes only its own temporary and the file it replaced, under a
    // name it made itself: what a co-user of the folder swapped in or moved onto a name just before
    // stays, under a name of the second form (which no clean-up removes), and the old file goes back
    // under its name when the new file did not take it. False with errorString(), which then says where
    // each such file is; the target holds what it held before, or the new file when the error says so.
    bool commit();
    // Removes the temporary, when it is still this file.
    void cancel();

    bool linkRefused() const { return refusedLink; }
    // Why the last step failed, without a closing full stop; empty when none did.
    QString errorString() const { return error; }
    // The file that is replaced, after the operator's own links; the path as given until then.
    QString targetPath() const;
    // The new file, by its device and inode, from open() on: the file that commit() put in place.
    dev_t fileDevice() const { return device; }
    ino_t fileInode() const { return inode; }

    // Whether a folder entry is a temporary this save makes beside a file of that name,
    // "<name>.vexa-save-XXXXXX" (the name shortened so that the whole fits a file name). No other name is:
    // an operator's copy such as "<name>.backup" or ".<name>.orig01" never is, nor the hidden
    // ".<name>.XXXXXX" of earlier versions, which may be an operator's hidden copy just as well.
    static bool isTemporaryOf(QByteArrayView entry, QByteArrayView name);

    // A temporary of a file's name that a save stopped part-way left, and what the clean-up did with it.
    struct Leftover {
        QByteArray name;   // as it was found
        QByteArray keptAs; // the name it stands under now; empty when it was removed
    };
    struct Leftovers {
        QList<Leftover> found;
        // Who besides the operator and root can change what the folder holds, in words; empty when
        // nobody can. Then a race (a save's swap, a file moved onto the target, a stop in between) may
        // have left any file of the operator's under a temporary's name, and every one is kept.
        QString othersWrite;
    };
    // The temporaries of `name` in the folder that a save stopped part-way left, of the operator's own
    // only (a regular file with one name): removed where nobody else can write the folder, and elsewhere
    // given a name of the second form ("<name>.vexa-old-XXXXXX"), which no clean-up takes.
    static Leftovers clearLeftoversOf(const Folder& folder, const QByteArray& name, FileWriter* writer = nullptr);

private:
    bool resolve();
    bool examineNamed();
    // The mode, owner and inode of the file that stands at the target.
    void noteReplaced(const struct stat& info);
    bool createTemporary();
    // True when the new file took the target's name; errorString() is set when the save must not report
    // success all the same.
    bool putInPlace();
    // The rename that puts the new file in place failed (errno): the old file, moved or given a second
    // name as `aside`, goes back, or the new file is kept when someone took the name meanwhile.
    bool notPlaced(const QByteArray& aside);
    // The new file did not take the target's name: what did leaves it, and `aside` goes back.
    bool putBack(const QByteArray& aside);
    // What stands under the entry, moved from a temporary's name to one of the second form: its name now.
    QByteArray keepAside(const QByteArray& entry);
    // `lead` and the path of what stands under the entry; empty when nothing stands there.
    QString nowAt(const QString& lead, const QByteArray& entry) const;
    bool standsAt(const QByteArray& entry) const;
    // The path of an entry of the target's folder, for the messages.
    QString inFolder(const QByteArray& entry) const;
    bool fail(const QString& reason);
    bool failWithErrno(const QString& what);
    // Whether the name in the target's folder is still the file behind the descriptor.
    bool namesThisFile(const QByteArray& name) const;
    bool namesReplacedFile(const QByteArray& name) const;
    mode_t finalMode() const;
    void closeDescriptors();

    QString requested;
    Permissions permissions;
    FileWriter& writer;
    int givenFolder = -1;     // the folder of the second constructor, not owned
    QString error;
    bool refusedLink = false;
    bool namesChanged = false; // the commit renamed, or may have renamed, something in the folder
    int folder = -1;          // the target's folder, held open (O_PATH) from the walk to the rename
    QString folderPath;       // the folder as the walk reached it, for the messages
    QByteArray name;          // the target's name in the folder
    bool replacing = false;   // a file stands at the target
    mode_t replacedMode = 0;  // its permission bits, owner and inode
    uid_t replacedOwner = 0;
    dev_t replacedDevice = 0;
    ino_t replacedInode = 0;
    QByteArray temporaryName; // while the temporary has a name of its own
    int fd = -1;
    QFile stream;             // the writer's view of the descriptor
    dev_t device = 0;         // the temporary's inode, to know it again by its name
    ino_t inode = 0;
};
