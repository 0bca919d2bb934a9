// The DDE stand-in's socket folder and the service-name encoding.
#include "platform/DdeDirectory.h"

#include "platform/DdeSocket.h"
#include "platform/Paths.h"

#include <QByteArray>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

DdeDirectory DdeDirectory::fromEnvironment()
{
    // The override wins over the runtime folder; a variable that is set but empty counts as unset,
    // and the next choice is tried.
    const QByteArray overridden = qgetenv("VEXA_DDE_DIR");
    if (!overridden.isEmpty())
        return DdeDirectory(QString::fromLocal8Bit(overridden));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return DdeDirectory(QString::fromLocal8Bit(runtime) + "/vexa-dde");
    return DdeDirectory(PlatformPaths::fromEnvironment().appData + "/KelstromLabs/vexa-dde");
}

bool DdeDirectory::ensure(FileWriter* writer) const
{
    if (folder.isEmpty() || !makePrivateFolder(folder, writer))
        return false;
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    // lstat, not stat, so a symbolic link to a folder fails S_ISDIR and is refused rather than
    // followed; the owner must be the effective user.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    // Group and other bits are cleared only when some are set, so 0755 becomes 0700; a chmod that
    // fails refuses the folder.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

QString DdeDirectory::encodeServiceName(const QString& service)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : service.toCaseFolded().toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        // Case folding has already turned ASCII capitals to lowercase, and every byte of a
        // non-ASCII character is 0x80 or more, so only ASCII passes here. '%' is itself escaped as
        // %25, so an escape never reads like kept text: "My.Svc" becomes "my%2Esvc".
        if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_') {
            out += QChar(b);
        } else {
            out += '%';
            out += QChar(hex[b >> 4]);
            out += QChar(hex[b & 15]);
        }
    }
    return out;
}

QString DdeDirectory::socketPath(const QString& service) const
{
    if (service.isEmpty() || folder.isEmpty())
        return QString();
    const QString path = folder + '/' + encodeServiceName(service);
    // The length is measured in the local 8-bit bytes that the socket address will hold.
    if (path.toLocal8Bit().size() > DdeSocket::maxPathBytes())
        return QString();
    return path;
}
