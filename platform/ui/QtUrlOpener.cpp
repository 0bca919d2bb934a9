// URL opener on QDesktopServices.
#include "platform/ui/QtUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool QtUrlOpener::openUrl(const QString& url)
{
    // Callers pass links that are already percent-encoded; QUrl keeps every %XX of a reserved or
    // non-ASCII octet as it stands, so the mail program sees exactly the link we built.
    const QUrl parsed(url);
    if (!parsed.isValid())
        return false;
    return QDesktopServices::openUrl(parsed);
}
