// File and folder choosers, the URL opener and the help viewer, as services the core can call headless.
#pragma once

#include <QString>
#include <optional>

// What the save chooser does when the operator picks a file that exists: ask whether to replace it, or
// take it without a question (the caller replaces it).
enum class ExistingFile { Ask, Replace };

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // `filter` uses Qt's notation, for example "Export files (*.exp);;All files (*)". An empty result
    // means the operator cancelled.
    virtual std::optional<QString> openFile(const QString& caption, const QString& directory, const QString& filter) = 0;
    virtual std::optional<QString> saveFile(const QString& caption, const QString& suggestedPath, const QString& filter,
                                            ExistingFile existing = ExistingFile::Ask) = 0;
    virtual std::optional<QString> chooseFolder(const QString& caption, const QString& directory) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the URL (for example a mailto: link) to the desktop; false when nothing could open it.
    virtual bool openUrl(const QString& url) = 0;
};

class HelpService {
public:
    virtual ~HelpService() = default;
    // Opens the help file `<program base name>.chm` from the program folder with the desktop's viewer;
    // a missing file is reported to the operator by the implementation. False when it could not open.
    virtual bool openHelp() = 0;
};
