// The texts of the Send Log File to Support dialog that follow from the log files: the radio captions
// from a file's date line, the default save name, the name of the entry inside the archive, the
// turning status text and the mail link to support.
#pragma once

#include "platform/Clock.h"

#include <QString>

namespace LogSendTexts {

// The support desk the mail link is addressed to.
inline constexpr char SupportAddress[] = "support@kelstromlabs.example";

// "Mon Dec 14 09:15:00 2026\n": weekday, month, day padded with a blank to two places, the time with
// seconds 0 and the year. Worked out from the date line's own fields with the weekday computed from
// the date, so no time zone or summer time can shift it; fields out of their range carry over as a
// calendar does (month 13 is January of the next year).
QString fileDateText(const LocalDateTime& date);

// The caption of the radio of an older file (1-3: one to three files back): "Log File from " and the
// date text, or "Log File from Yesterday", "... Day Before", "... 3rd Day" for a file without a date.
QString olderFileCaption(int fileIndex, const LocalDateTime& date);

// "Vexa2026-12-14.zip" from the file's date, "VexaZKV.zip" for a missing or undated file.
QString defaultSaveName(const LocalDateTime& date, const QString& extension);

// The file name part of the target with its last three characters replaced by "log"
// ("Vexa2026-12-14.zip" holds "Vexa2026-12-14.log"); a name shorter than three characters is
// replaced whole.
QString zipEntryName(const QString& targetPath);

// "compressing |", "compressing /", "compressing -", "compressing \" for the passes 0, 1, 2, 3, 4, ...
QString compressingText(int pass);

// The link that opens a mail to support.
QString supportMailLink(const QString& address = QString::fromLatin1(SupportAddress));

}
