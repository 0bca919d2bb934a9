// Scripted file choosers, URL opener and help service for tests.
#pragma once

#include "platform/DesktopServices.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class FakeFileDialogs : public FileDialogService {
public:
    // Queue the next chooser's result (std::nullopt: the operator cancels). `whileOpen` runs before
    // the result is returned, as whatever goes on while the operator browses.
    void nextResult(std::optional<QString> path, std::function<void()> whileOpen = {})
    {
        results.push_back({std::move(path), std::move(whileOpen)});
    }

    std::optional<QString> openFile(const QString& caption, const QString& directory, const QString& filter) override
    {
        return take(caption, directory, filter);
    }
    std::optional<QString> saveFile(const QString& caption, const QString& suggestedPath, const QString& filter,
                                    ExistingFile existing = ExistingFile::Ask) override
    {
        existingFiles.push_back(existing);
        return take(caption, suggestedPath, filter);
    }
    std::optional<QString> chooseFolder(const QString& caption, const QString& directory) override
    {
        return take(caption, directory, QString());
    }

    // Every chooser opened: its caption, the folder or suggested path it started at, its filter.
    QStringList captions;
    QStringList startPaths;
    QStringList filters;
    // What each save chooser was told to do with a file that exists.
    std::vector<ExistingFile> existingFiles;

private:
    struct Result {
        std::optional<QString> path;
        std::function<void()> whileOpen;
    };
    std::optional<QString> take(const QString& caption, const QString& start, const QString& filter)
    {
        captions << caption;
        startPaths << start;
        filters << filter;
        if (results.empty())
            return std::nullopt;
        Result r = results.front();
        results.pop_front();
        if (r.whileOpen)
            r.whileOpen();
        return r.path;
    }
    std::deque<Result> results;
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
