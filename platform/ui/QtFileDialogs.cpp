// File choosers on QFileDialog.
#include "platform/ui/QtFileDialogs.h"

#include <QFileDialog>

namespace {
std::optional<QString> chosen(const QString& path)
{
    // The QFileDialog functions return an empty string when the operator cancels; that becomes
    // nullopt, so a choice is never empty.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
}

std::optional<QString> QtFileDialogs::openFile(const QString& caption, const QString& directory, const QString& filter)
{
    // parent is a QPointer, so a window that is gone leaves the dialog without a parent rather
    // than pointing at a destroyed widget.
    return chosen(QFileDialog::getOpenFileName(parent, caption, directory, filter));
}

std::optional<QString> QtFileDialogs::saveFile(const QString& caption, const QString& suggestedPath, const QString& filter,
                                              ExistingFile existing)
{
    // Replace passes DontConfirmOverwrite, so no overwrite question is asked; any other value
    // keeps the dialog's question.
    const QFileDialog::Options options =
        existing == ExistingFile::Replace ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
    return chosen(QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter, nullptr, options));
}

std::optional<QString> QtFileDialogs::chooseFolder(const QString& caption, const QString& directory)
{
    return chosen(QFileDialog::getExistingDirectory(parent, caption, directory));
}
