// The file a printer writes when the operator prints to a file (the print dialog's PDF choice): made
// new beside the chosen name without following another user's symbolic link, written by the printer
// through the new file's own descriptor, and put in place of the chosen name only once the document is
// finished, so that a failed printout leaves an older file of that name as it was.
#pragma once

#include <QString>

#include <memory>

class GuardedSaveFile;
class QPrinter;

class PrinterOutputFile {
public:
    explicit PrinterOutputFile(QPrinter& printer);
    // A file that was not put in place is removed.
    ~PrinterOutputFile();
    PrinterOutputFile(const PrinterOutputFile&) = delete;
    PrinterOutputFile& operator=(const PrinterOutputFile&) = delete;

    // Before the printer starts: when it writes to a file, makes the new file and points the printer at
    // it. True when the printer prints to a device or its file is ready; false with errorString().
    bool open();
    // After the printer finished: puts the file in place. True when it did, or when there is no file.
    bool commit();

    // The file the operator chose; empty when the printer prints to a device.
    QString path() const { return chosen; }
    QString errorString() const;

private:
    QPrinter& printer;
    QString chosen;
    std::unique_ptr<GuardedSaveFile> file;
};
