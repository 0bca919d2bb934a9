// Moving methods and sequences between PCs: the export of every stored method and sequence into one
// UTF-16 file of tag lines (*.exp), and the import of such a file or of the earlier instruments'
// 8-bit settings file (*.sav), always through the method and sequence stores.
#pragma once

#include "platform/PlatformServices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class CConfiguration;
class CDataIntegrityJournal;
class CLogFile;
class CMethod;
class CSequence;
class QBuffer;
class QIODevice;

class CImportExport {
public:
    // What the line readers return in place of a length.
    static constexpr qsizetype EndOfFile = -1;   // the file ended before the line began
    static constexpr qsizetype LineTooLong = -2; // the line was longer than MaxLineBytes; it was skipped whole
    static constexpr qsizetype MaxLineBytes = 1024 * 1024;

    CImportExport(const PlatformServices& services, const CConfiguration& configuration, CLogFile& log,
                  CDataIntegrityJournal& journal);
    CImportExport(const CImportExport&) = delete;
    CImportExport& operator=(const CImportExport&) = delete;

    // Asks for a file name and exports into it, replacing a file of that name without a question;
    // nothing on Cancel.
    void OnExport();
    // The chosen path with the default extension "exp" when it names none.
    static QString withExportExtension(const QString& path);
    // Asks for a file and imports it by its extension; nothing on Cancel.
    void OnImport();

    // Writes every method, then every sequence, each in name order, replacing the file whole. False,
    // with a box, when the file cannot be written: then nothing of it is left behind and an old file of
    // that name is kept. Records whose texts hold a double quote are left out and named in a box.
    bool ExportToFile(const QString& path);
    static QString FormatMethodElement(const CMethod& method);
    static QString FormatSequenceElement(const CSequence& sequence);

    // Read a file and store every whole record it holds; always true. A file that cannot be opened
    // gives a log line only (and a box when the name is no regular file, which is never read); records refused for their name, a text too long to be read back or lists
    // of unequal length are logged and named in one box at the end, and so are the methods stored with
    // a set point beyond the method editor's limits, which cannot run until they are corrected there.
    // The box names at most BoxNameLimit records; the log names every one.
    static constexpr int BoxNameLimit = 20;
    bool ImportExpFile(const QString& path);
    bool ImportSavFile(const QString& path);

    // One line of UTF-16 code units: the length, 0 for an empty line, or EndOfFile or LineTooLong.
    // A line feed inside double quotes belongs to the line; an odd byte at the end of the file is
    // no unit and is dropped.
    static qsizetype ReadExpLine(QIODevice& file, QString& line);
    // Splits an export line into its element name, keys and values; returns the number of tokens.
    static int TokenizeExpLine(const QString& line, QStringList& tokens);
    static void SetMethodOption(const QStringList& tokens, CMethod& method);
    static void SetSequenceOption(const QStringList& tokens, CSequence& sequence);
    static void SetColumnTimetableOption(const QStringList& tokens, CMethod& method);
    static void SetFlowTimetableOption(const QStringList& tokens, CMethod& method);
    // One line of bytes, returned as ReadExpLine does; a line feed always ends the line.
    static qsizetype ReadSavLine(QIODevice& file, QByteArray& line);

private:
    // The export's elements and the records left out of it.
    struct ExportText {
        QByteArray bytes;
        QStringList leftOut;
    };
    void collectExport(ExportText& text);
    void showExportFailure(const QString& path, const QString& reason);

    // The records an import refused, "Method: name" or "Sequence: name" each, by the reason, and the
    // methods it stored that the run engine will refuse to load.
    struct Refusals {
        QStringList names;        // the name breaks the name rule
        QStringList longTexts;    // a text is longer than the stores read back
        QStringList unequalLists; // a timetable's columns or a sequence's lists differ in length
        QStringList unrunnable;   // stored, with a set point beyond the method editor's limits
    };
    // Both importers store through these: the name rule, the length of the texts, the equal lists,
    // then the store.
    void storeMethod(const CMethod& method, Refusals& refused);
    void storeSequence(const CSequence& sequence, Refusals& refused);
    // One box that names the refused records under their reasons, then the stored methods that cannot
    // run; nothing when there are none.
    void showRefusals(const Refusals& refused);
    // Whether the method just stored under `name` can be run as the store gives it back; otherwise it
    // is logged with its first set point beyond the limits.
    bool storedMethodRuns(const QString& name);
    // The checks both stores share, for a record of `kind` ("method" or "sequence"): true when it may be
    // stored; otherwise it is logged and named under its reason. `unequalLists` describes the record's
    // lists of unequal length, or is empty when they are equal.
    bool acceptRecord(const QString& kind, const QString& name, const QStringList& texts, const QString& unequalLists,
                      Refusals& refused);
    // Reads an import file into `file`, opened for reading, without waiting, only when it is a regular
    // file and never more than ImportFileLimit bytes of it; otherwise the log line, and a box when the
    // name is no file at all or the file holds more.
    bool openImportFile(const QString& path, QBuffer& file);
    // A record's name in a box or a log line; an empty one would read as nothing at all.
    static QString shownName(const QString& name);

    const PlatformServices& services;
    const CConfiguration& configuration;
    CLogFile& log;
    CDataIntegrityJournal& journal;
};
