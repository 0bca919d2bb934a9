// Reads one value from an INI file the way the Windows private-profile reader does: sections and keys
// compared without regard to case, values trimmed, comment lines skipped, a missing file or key giving
// the default, the result cut to the caller's buffer.
#pragma once

#include <QString>

class IniFile {
public:
    // The value of `key` in the first `[section]` of the file at `path`, else `defaultValue`. Like the
    // Windows reader it keeps at most `bufferSize` - 1 characters (the buffer holds the terminator too);
    // a buffer size below 1 gives the empty text. Surrounding blanks go, and so does one pair of matching
    // quotes around the value. The file is UTF-8 (a byte-order mark is skipped) or UTF-16 with its mark.
    // The file is opened without waiting and read only when it is a regular file of at most
    // IniFileLimit bytes; anything else under the name (a named pipe, a folder, a larger file) gives the
    // default, and `notRead`, when given, says why, after the file's name: "is a named pipe (FIFO), not
    // a regular file" (empty for a file that was read and for a missing one).
    static QString readString(const QString& path, const QString& section, const QString& key,
                              const QString& defaultValue, int bufferSize, QString* notRead = nullptr);

    // The same lookup on text already in memory.
    static QString findValue(const QString& text, const QString& section, const QString& key,
                             const QString& defaultValue, int bufferSize);
};
