// The file and folder choosers on QFileDialog, over a parent window that can be set once it exists.
#pragma once

#include "platform/DesktopServices.h"

#include <QPointer>
#include <QWidget>

class QtFileDialogs : public FileDialogService {
public:
    void setParentWindow(QWidget* window) { parent = window; }

    std::optional<QString> openFile(const QString& caption, const QString& directory, const QString& filter) override;
    std::optional<QString> saveFile(const QString& caption, const QString& suggestedPath, const QString& filter,
                                    ExistingFile existing = ExistingFile::Ask) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& directory) override;

private:
    QPointer<QWidget> parent;
};
