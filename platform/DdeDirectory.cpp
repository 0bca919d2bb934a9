// The DDE stand-in's socket folder and the service-name encoding.
#include "platform/DdeDirectory.h"

#include "platform/DdeSocket.h"

#include <QByteArray>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

DdeDirectory DdeDirectory::fromEnvironment()
{
    const QByteArray overridden = qgetenv("VEXA_DDE_DIR");
    if (!overridden.isEmpty())
        return DdeDirectory(QString::fromLocal8Bit(overridden));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return DdeDirectory(QString::fromLocal8Bit(runtime) + "/vexa-dde");
    return DdeDirectory(QString("/tmp/vexa-dde-%1").arg(geteuid()));
}

bool DdeDirectory::ensure() const
{
    if (folder.isEmpty())
        return false;
    const QByteArray path = folder.toLocal8Bit();
    // Create each missing component; only the last is ours to lock down.
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1)) {
        const QByteArray parent = path.left(slash);
        if (::mkdir(parent.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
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
    if (path.toLocal8Bit().size() > DdeSocket::maxPathBytes())
        return QString();
    return path;
}
