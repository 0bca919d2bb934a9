// The URL opener on QDesktopServices: hands a link (a mailto: message, a web page) to the desktop.
#pragma once

#include "platform/DesktopServices.h"

class QtUrlOpener : public UrlOpener {
public:
    bool openUrl(const QString& url) override;
};
