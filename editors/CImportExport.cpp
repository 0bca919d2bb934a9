// Export and import: the two menu operations, the export file's elements and its writing, and the
// checks every imported record passes before it is stored.
#include "editors/CImportExport.h"

#include "editors/NameLists.h"
#include "editors/NameRule.h"
#include "platform/DesktopServices.h"
#include "platform/GuardedSaveFile.h"
#include "platform/MessageBoxService.h"
#include "platform/OutsideFile.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"
#include "records/CSequence.h"
#include "records/CSequenceRegistry.h"
#include "records/MethodLimits.h"
#include "records/RecordTextLimit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
// UTF-16 little-endian, two bytes per code unit and no byte-order mark; surrogates go out as they are.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString option(const char* indent, const char* key, const QString& value)
{
    return QLatin1String(indent) + "<option " + QLatin1String(key) + "=\"" + value + "\" />\n";
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The reader counts double quotes to find where a value ends, so a text holding one cannot be read
// back into the same record.
bool holdsQuote(const QStringList& texts)
{
    for (const QString& text : texts)
        if (text.contains(QLatin1Char('"')))
            return true;
    return false;
}
} // namespace

CImportExport::CImportExport(const PlatformServices& services, const CConfiguration& configuration, CLogFile& log,
                             CDataIntegrityJournal& journal)
    : services(services), configuration(configuration), log(log), journal(journal)
{
}

void CImportExport::OnExport()
{
    // The hidden dialog is never shown, so there is nothing to hide first.
    if (!services.fileDialogs)
        return;
    // The chooser does not ask before a file is replaced, also not when the default extension makes the
    // name of one only after it closed: both ways to name a file behave alike.
    const std::optional<QString> chosen =
        services.fileDialogs->saveFile("Save As", QString(), "All *.* (*)", ExistingFile::Replace);
    if (!chosen)
        return;
    ExportToFile(withExportExtension(*chosen));
}

QString CImportExport::withExportExtension(const QString& path)
{
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    // A name typed with a dot but nothing after it ("out.") ends in an empty extension, which the
    // default one completes: "out.exp", not "out..exp".
    QString stem = path;
    while (stem.endsWith(u'.') && !QFileInfo(stem.chopped(1)).fileName().isEmpty())
        stem.chop(1);
    return stem + ".exp";
}

void CImportExport::OnImport()
{
    if (!services.fileDialogs)
        return;
    const std::optional<QString> chosen = services.fileDialogs->openFile(
        "Open", QString(), "Export files *.exp (*.exp);;Quellant export files *.sav (*.sav)");
    if (!chosen)
        return;
    const QString extension = chosen->right(4);
    if (extension.compare(".exp", Qt::CaseInsensitive) == 0)
        ImportExpFile(*chosen);
    else if (extension.compare(".sav", Qt::CaseInsensitive) == 0)
        ImportSavFile(*chosen);
    else if (services.messageBoxes)
        services.messageBoxes->show("File extension unknown, can't process", "ERROR!", MbButtons::OkCancel,
                                    MbAnswer::Ok, MbIcon::Error);
}

QString CImportExport::FormatMethodElement(const CMethod& m)
{
    QString e = "<method name=\"" + m.MethodName + "\">\n";
    e += option("\t", "ColumnD", m.ColumnD);
    e += option("\t", "ColumnT", m.ColumnT);
    e += option("\t", "EquilTime", m.EquilTime);
    e += option("\t", "flushMethod", flag(m.flushMethod));
    e += option("\t", "powerCoolingMethod", flag(m.powerCoolingMethod));
    e += option("\t", "Pump1Flow", m.Pump1Flow);
    e += option("\t", "Pump2Flow", m.Pump2Flow);
    e += option("\t", "ReactorT", m.ReactorT);
    e += option("\t", "ReactorV", m.ReactorV);
    e += option("\t", "Reagent1D", m.Reagent1D);
    e += option("\t", "Reagent2D", m.Reagent2D);
    e += option("\t", "Runtime", m.Runtime);
    // A table has as many rows as time texts; the other cells are taken at the same position.
    e += "\t<methodFlowTT>\n";
    for (qsizetype i = 0; i < m.PumpTimeTT.texts.size(); ++i) {
        e += option("\t\t", "Pump1Flow", m.Pump1FlowTT.texts.value(i));
        e += option("\t\t", "Pump2Flow", m.Pump2FlowTT.texts.value(i));
        e += option("\t\t", "time", m.PumpTimeTT.texts[i]);
    }
    e += "\t</methodFlowTT>\n";
    e += "\t<methodColumnTT>\n";
    for (qsizetype i = 0; i < m.ColumnTimeTT.texts.size(); ++i) {
        e += option("\t\t", "columnTemp", m.ColumnTempTT.texts.value(i));
        e += option("\t\t", "time", m.ColumnTimeTT.texts[i]);
    }
    e += "\t</methodColumnTT>\n";
    e += "</method>\n";
    return e;
}

QString CImportExport::FormatSequenceElement(const CSequence& s)
{
    QString e = "<sequence name=\"" + s.SequenceName + "\">\n";
    for (qsizetype i = 0; i < s.MethodNames.size(); ++i) {
        e += option("\t", "methodName", s.MethodNames[i]);
        e += option("\t", "repeat", s.RepeatTexts.value(i));
    }
    e += "</sequence>\n";
    return e;
}

void CImportExport::collectExport(ExportText& text)
{
    CMethodRegistry methods(services, configuration, journal);
    QStringList names;
    methods.ListMethodNames(names);
    for (const QString& name : sortedForListBox(names)) {
        CMethod method;
        method.MethodName = name;
        // A method deleted since the listing would go out empty under its name.
        if (!methods.LoadMethodRecord(method)) {
            log.Log("ImportExport: Export: method " + name + " could not be loaded, not exported");
            continue;
        }
        if (holdsQuote(RecordTexts(method))) {
            log.Log("ImportExport: Export: method " + name + " holds a double quote, not exported");
            text.leftOut << "Method: " + shownName(name);
            continue;
        }
        text.bytes += utf16le(FormatMethodElement(method));
    }

    CSequenceRegistry sequences(services, configuration, journal);
    sequences.ListSequenceNames(names);
    for (const QString& name : sortedForListBox(names)) {
        CSequence sequence;
        sequence.SequenceName = name;
        if (!sequences.LoadSequenceRecord(sequence)) {
            log.Log("ImportExport: Export: sequence " + name + " could not be loaded, not exported");
            continue;
        }
        if (holdsQuote(RecordTexts(sequence))) {
            log.Log("ImportExport: Export: sequence " + name + " holds a double quote, not exported");
            text.leftOut << "Sequence: " + shownName(name);
            continue;
        }
        text.bytes += utf16le(FormatSequenceElement(sequence));
    }
}

bool CImportExport::ExportToFile(const QString& path)
{
    // The file is written beside its target and takes its place only when written whole, so a failure
    // leaves neither a partial file nor a lost old one. A name that leads through another user's
    // symbolic link is refused: the export would replace whatever file of the operator's it points at.
    GuardedSaveFile file(path, GuardedSaveFile::Permissions::LikeReplaced);
    if (!file.open()) {
        showExportFailure(path, file.errorString() + ".");
        return false;
    }
    ExportText text;
    collectExport(text);
    const qint64 written = file.write(text.bytes);
    if (written >= 0 && written < text.bytes.size()) {
        file.cancel();
        showExportFailure(path, QString("Only %1 of %2 bytes could be written; the disk may be full.")
                                    .arg(written)
                                    .arg(text.bytes.size()));
        return false;
    }
    if (written < 0 || !file.commit()) {
        showExportFailure(path, file.errorString() + ".");
        return false;
    }
    if (!text.leftOut.isEmpty() && services.messageBoxes)
        services.messageBoxes->show("These records hold a double quote (\"), which the export file cannot carry, "
                                    "and were not exported:\n"
                                        + text.leftOut.join('\n'),
                                    "Warning", MbButtons::Ok, MbAnswer::Ok, MbIcon::Warning);
    return true;
}

void CImportExport::showExportFailure(const QString& path, const QString& reason)
{
    log.Log("ImportExport: Export: error writing file " + path + ": " + reason);
    if (services.messageBoxes)
        services.messageBoxes->show("The export file could not be written:\n" + path + "\n\n" + reason, "Error",
                                    MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
}

bool CImportExport::acceptRecord(const QString& kind, const QString& name, const QStringList& texts,
                                 const QString& unequalLists, Refusals& refused)
{
    const QString named = (kind == u"method" ? "Method: " : "Sequence: ") + shownName(name);
    // The name becomes a registry key name.
    if (!IsValidRecordName(name)) {
        log.Log("ImportExport: Import: " + kind + " name refused: " + name);
        refused.names << named;
        return false;
    }
    // The store keeps no text it could not read back.
    if (HoldsOverlongText(texts)) {
        log.Log("ImportExport: Import: " + kind + " " + name
                + QString::asprintf(" holds a text longer than %d characters, not stored", RecordTextMaxLength));
        refused.longTexts << named;
        return false;
    }
    if (!unequalLists.isEmpty()) {
        log.Log("ImportExport: Import: " + kind + " " + name + " has " + unequalLists + ", not stored");
        refused.unequalLists << named;
        return false;
    }
    return true;
}

void CImportExport::storeMethod(const CMethod& method, Refusals& refused)
{
    // The store takes a table's rows by position; a hand-edited file can give columns of different
    // lengths, whose rows would not belong together.
    const qsizetype pumpRows = method.PumpTimeTT.texts.size();
    const bool unequal = method.Pump1FlowTT.texts.size() != pumpRows || method.Pump2FlowTT.texts.size() != pumpRows
                         || method.ColumnTempTT.texts.size() != method.ColumnTimeTT.texts.size();
    if (!acceptRecord("method", method.MethodName, RecordTexts(method),
                      unequal ? "timetable columns of unequal length" : QString(), refused))
        return;
    if (!CMethodRegistry(services, configuration, journal).StoreMethodRecord(method)) {
        log.Log("ImportExport: Import: method " + method.MethodName + " could not be stored");
        return;
    }
    if (!storedMethodRuns(method.MethodName))
        refused.unrunnable << "Method: " + method.MethodName;
}

bool CImportExport::storedMethodRuns(const QString& name)
{
    // Judged as the run engine will see it: the texts as stored, their numbers as the store reads them.
    CMethod stored;
    stored.MethodName = name;
    if (!CMethodRegistry(services, configuration, journal).LoadMethodRecord(stored))
        return true;
    const QString beyondLimits = FirstSetpointBeyondLimits(stored, configuration.DecimalSeparator);
    if (beyondLimits.isEmpty())
        return true;
    log.Log("ImportExport: Import: method " + name
            + " stored, but it cannot run until it is corrected in the method editor: " + beyondLimits);
    return false;
}

void CImportExport::storeSequence(const CSequence& sequence, Refusals& refused)
{
    const bool unequal = sequence.MethodNames.size() != sequence.RepeatTexts.size();
    if (!acceptRecord("sequence", sequence.SequenceName, RecordTexts(sequence),
                      unequal ? "lists of unequal length" : QString(), refused))
        return;
    if (!CSequenceRegistry(services, configuration, journal).StoreSequenceRecord(sequence))
        log.Log("ImportExport: Import: sequence " + sequence.SequenceName + " could not be stored");
}

namespace {
// One part of the import's box: its header and as many of its names as the box still has room for,
// then how many more there are ("and 980 more", or "3 methods" when the box had room for none of
// them). `room` is what the box has left and shrinks by the names shown; `noun` names one record.
QString boxPart(const QString& header, const QStringList& names, const char* noun, qsizetype& room)
{
    const qsizetype shown = std::min(room, names.size());
    room -= shown;
    QString part = header + "\n" + names.mid(0, shown).join('\n');
    const qlonglong rest = names.size() - shown;
    if (rest > 0 && shown > 0)
        part += QString::asprintf("\nand %lld more (see the log)", rest);
    else if (rest > 0)
        part += QString::asprintf("%lld %s%s (see the log)", rest, noun, rest == 1 ? "" : "s");
    return part;
}
} // namespace

void CImportExport::showRefusals(const Refusals& refused)
{
    const std::pair<QString, const QStringList*> reasons[] = {
        {"These names cannot be used for a method or a sequence:", &refused.names},
        {QString::asprintf("These records hold a text longer than %d characters:", RecordTextMaxLength),
         &refused.longTexts},
        {"These records hold timetable columns or sequence lines of unequal length:", &refused.unequalLists},
    };
    // A box of a thousand names would run off the screen with its OK button; the log has them all.
    qsizetype room = BoxNameLimit;
    QStringList parts;
    for (const auto& [header, names] : reasons)
        if (!names->isEmpty())
            parts << boxPart(header, *names, "record", room);
    if (!parts.isEmpty())
        parts.prepend("Some records were not imported.");
    if (!refused.unrunnable.isEmpty())
        parts << boxPart("These methods were imported, but they cannot run until they are corrected in the method "
                         "editor (Method -> Edit/Delete): a set point is beyond its limits.",
                         refused.unrunnable, "method", room);
    if (parts.isEmpty() || !services.messageBoxes)
        return;
    services.messageBoxes->show(parts.join("\n\n"), "Warning", MbButtons::Ok, MbAnswer::Ok, MbIcon::Warning);
}

QString CImportExport::shownName(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

bool CImportExport::openImportFile(const QString& path, QBuffer& file)
{
    QByteArray bytes;
    const OutsideFileOpening opening = readOutsideFile(path, ImportFileLimit, &bytes);
    if (opening.result == OutsideFileOpening::Opened) {
        file.setData(bytes);
        return file.open(QIODevice::ReadOnly);
    }
    log.Log("ImportExport: Import: error opening file " + path);
    // A file that cannot be read says so in the log alone; a name that is no file at all (a named pipe a
    // co-user left under it), or a file larger than any export, would read as an import of nothing or
    // of something else, so the operator hears what it is.
    QString what;
    if (opening.result == OutsideFileOpening::NotAFile)
        what = "is " + opening.kind + ", not a file of methods and sequences.";
    else if (opening.result == OutsideFileOpening::TooLarge)
        what = opening.tooLargeText("a file of methods and sequences") + ".";
    if (!what.isEmpty() && services.messageBoxes)
        services.messageBoxes->show("Nothing was imported:\n" + path + "\n" + what, "Error", MbButtons::Ok,
                                    MbAnswer::Ok, MbIcon::Error);
    return false;
}
