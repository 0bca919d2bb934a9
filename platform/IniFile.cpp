// INI lookup with the Windows private-profile rules.
#include "platform/IniFile.h"

#include "platform/OutsideFile.h"

#include <QList>
#include <QStringDecoder>
#include <QStringView>

namespace {
// Picks the encoding from a leading byte-order mark and drops the mark. Text with no mark is taken
// as UTF-8.
QString decodeFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

// Models a C buffer that must also hold the terminator. Size 5 turns "abcdef" into "abcd", and
// size 1 gives the empty text.
QString fitBuffer(const QString& value, int bufferSize)
{
    if (bufferSize < 1)
        return QString();
    return value.left(bufferSize - 1);
}

// A value written as "text" or 'text' loses the quotes, as the Windows reader does.
QStringView unquote(QStringView value)
{
    // A value needs two characters for a pair of quotes, so a lone quote stays as it is, while ""
    // becomes the empty text.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}
}

QString IniFile::findValue(const QString& text, const QString& section, const QString& key,
                           const QString& defaultValue, int bufferSize)
{
    enum class Where { BeforeSection, InSection, InOtherSection };
    // Keys above the first section header belong to no section and are never matched.
    Where where = Where::BeforeSection;
    const QStringView wantedSection = QStringView(section).trimmed();
    const QStringView wantedKey = QStringView(key).trimmed();

    // Each line is trimmed, which also removes the carriage return of CRLF files. Only ';' starts
    // a comment; a '#' line is read as a key.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            // A later header ends the search. Keys of a second section with the wanted name are
            // never read, and a key missing from the first one gives the default.
            if (where == Where::InSection)
                break; // only the first section of that name counts
            const qsizetype close = line.indexOf(u']');
            // "[ab]" has close 3 and gives "ab". A header with no ']' takes the rest of its line
            // as the name.
            const QStringView name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            where = name.compare(wantedSection, Qt::CaseInsensitive) == 0 ? Where::InSection
                                                                            : Where::InOtherSection;
            continue;
        }
        if (where != Where::InSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // A line without '=' is a key whose whole line is its name, and it matches with the empty
        // value.
        const QStringView name = (equals < 0 ? line : line.left(equals)).trimmed();
        if (name.compare(wantedKey, Qt::CaseInsensitive) != 0)
            continue;
        // The value is trimmed before unquoting, so  "x"  with blanks around it gives x.
        const QStringView value = equals < 0 ? QStringView() : unquote(line.mid(equals + 1).trimmed());
        return fitBuffer(value.toString(), bufferSize);
    }
    return fitBuffer(defaultValue, bufferSize);
}

QString IniFile::readString(const QString& path, const QString& section, const QString& key,
                            const QString& defaultValue, int bufferSize, QString* notRead)
{
    QByteArray bytes;
    const OutsideFileOpening opening = readOutsideFile(path, IniFileLimit, &bytes);
    if (notRead) {
        notRead->clear();
        if (opening.result == OutsideFileOpening::NotAFile)
            *notRead = "is " + opening.kind + ", not a regular file";
        else if (opening.result == OutsideFileOpening::TooLarge)
            *notRead = opening.tooLargeText("an ini file");
    }
    // A missing file or one that failed to open gives the default too, with `notRead` left empty.
    if (opening.result != OutsideFileOpening::Opened)
        return fitBuffer(defaultValue, bufferSize);
    return findValue(decodeFile(bytes), section, key, defaultValue, bufferSize);
}
