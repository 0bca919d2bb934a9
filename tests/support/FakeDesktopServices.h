// Scripted file choosers, URL opener and help service for tests.
#pragma once

#include "platform/DesktopServices.h"

#include <QStringList>
#include <deque>

class FakeFileDialogs : public FileDialogService {
public:
    // Queue the next chooser's result (std::nullopt: the operator cancels).
    void nextResult(std::optional<QString> path) { results.push_back(std::move(path)); }

    std::optional<QString> openFile(const QString& caption, const QString&, const QString& filter) override
    {
        filters << filter;
        return take(caption);
    }
    std::optional<QString> saveFile(const QString& caption, const QString&, const QString& filter) override
    {
        filters << filter;
        return take(caption);
    }
    std::optional<QString> chooseFolder(const QString& caption, const QString&) override { return take(caption); }

    QStringList captions;
    // The filters of the open and save choosers, in the order they were shown.
    QStringList filters;

private:
    std::optional<QString> take(const QString& caption)
    {
        captions << caption;
        if (results.empty())
            return std::nullopt;
        auto r = results.front();
        results.pop_front();
        return r;
    }
    std::deque<std::optional<QString>> results;
};

class FakeUrlOpener : public UrlOpener {
public:
    bool openUrl(const QString& url) override { urls << url; return succeed; }
    QStringList urls;
    bool succeed = true;
};

class FakeHelp : public HelpService {
public:
    bool openHelp() override { ++opened; return true; }
    int opened = 0;
};
