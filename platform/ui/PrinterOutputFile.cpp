// The guarded output file of a printer.
#include "platform/ui/PrinterOutputFile.h"

#include "platform/GuardedSaveFile.h"

#include <QPrinter>

PrinterOutputFile::PrinterOutputFile(QPrinter& printer) : printer(printer) {}

PrinterOutputFile::~PrinterOutputFile() = default;

bool PrinterOutputFile::open()
{
    chosen = printer.outputFileName();
    if (chosen.isEmpty())
        return true;
    file = std::make_unique<GuardedSaveFile>(chosen, GuardedSaveFile::Permissions::LikeReplaced);
    if (!file->open())
        return false;
    // The printer opens its file by name. This name opens the new file behind the descriptor itself,
    // whatever becomes of the file's own name meanwhile, so the page cannot be led anywhere else.
    printer.setOutputFileName(QString("/proc/self/fd/%1").arg(file->handle()));
    return true;
}

bool PrinterOutputFile::commit()
{
    return !file || file->commit();
}

QString PrinterOutputFile::errorString() const
{
    return file ? file->errorString() : QString();
}
