// Import: the line readers and the tokenizer of the export file, the option lines, and the two
// importers that build records from an export file and from an earlier instrument's settings file.
#include "editors/CImportExport.h"

#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CSequence.h"

#include <QBuffer>
#include <QStringDecoder>

namespace {
constexpr char16_t Bell = 0x07;

bool is(const QString& text, QLatin1String name)
{
    return text.compare(name, Qt::CaseInsensitive) == 0;
}

// A token the line does not have reads as an empty text.
QString token(const QStringList& tokens, qsizetype index)
{
    return tokens.value(index);
}

// White space as the C library counts it; other blanks (such as a no-break space) are text.
QString trimmedSpace(const QString& text)
{
    auto space = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && space(text[begin]))
        ++begin;
    while (end > begin && space(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The bytes 0x80-0x9F of the Windows western code page; the others are Latin-1. The five bytes the
// code page leaves undefined stand for the control characters of the same value, as Windows reads them.
QString fromCp1252(const QByteArray& bytes)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const uchar b = uchar(byte);
        text.append(QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b)));
    }
    return text;
}

// The earlier instruments wrote their files in the Windows western code page; a file edited since on
// a Linux desktop holds UTF-8. A line that is valid UTF-8 is read as such, any other in the code page.
QString decodeSavLine(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? fromCp1252(bytes) : text;
}

// One line of either file kind from `next`, which hands out the file's units (UTF-16 code units or
// bytes) until the file ends. A line feed ends the line, outside double quotes when `quoted`; a BEL is
// dropped while the line is empty. Past `maxUnits` the rest of the line is only read over, its quotes
// still counted, and the result is LineTooLong.
template <typename Line, typename NextUnit>
qsizetype readLine(Line& line, qsizetype maxUnits, bool quoted, NextUnit next)
{
    line.clear();
    bool began = false;
    bool inQuotes = false;
    bool tooLong = false;
    char16_t unit = 0;
    while (next(unit)) {
        began = true;
        if (unit == u'\n' && !inQuotes)
            return tooLong ? CImportExport::LineTooLong : line.size();
        if (quoted && unit == u'"')
            inQuotes = !inQuotes;
        if (tooLong || (unit == Bell && line.isEmpty()))
            continue;
        line.append(typename Line::value_type(unit));
        if (line.size() > maxUnits) {
            tooLong = true;
            line = Line();
        }
    }
    if (!began)
        return CImportExport::EndOfFile;
    return tooLong ? CImportExport::LineTooLong : line.size();
}

void skipLeading(QIODevice& file, const QByteArray& byteOrderMark)
{
    if (file.peek(byteOrderMark.size()) == byteOrderMark)
        file.skip(byteOrderMark.size());
}

// The working record of an import starts empty, flags included: Clear keeps the flags, and a record
// whose file gives none would take over those of the record before it.
void startMethod(CMethod& method, const QString& name)
{
    method.Clear();
    method.flushMethod = false;
    method.powerCoolingMethod = false;
    method.MethodName = name;
}

void startSequence(CSequence& sequence, const QString& name)
{
    sequence.Clear();
    sequence.SequenceName = name;
}
} // namespace

qsizetype CImportExport::ReadExpLine(QIODevice& file, QString& line)
{
    return readLine(line, MaxLineBytes / 2, true, [&file](char16_t& unit) {
        char bytes[2];
        if (file.read(bytes, 2) != 2)
            return false;
        unit = char16_t(uchar(bytes[0]) | (uchar(bytes[1]) << 8));
        return true;
    });
}

int CImportExport::TokenizeExpLine(const QString& line, QStringList& tokens)
{
    tokens = QStringList {QString()};
    bool inQuotes = false;
    bool seenOpening = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'<')
            seenOpening = true;
        if (c == u'"') {
            inQuotes = !inQuotes;
            continue;
        }
        if ((c == u' ' || c == u'\t') && !seenOpening)
            continue;
        if (!inQuotes) {
            if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'>')
                continue;
            if (c == u'<' || c == u'>')
                continue;
            if (c == u' ' || c == u'\t' || c == u'=') {
                tokens.append(QString());
                continue;
            }
        }
        tokens.last().append(c);
    }
    // One pass: the token that moves into a freed place is not looked at, so an empty value between
    // two quotes stays as the third token of its option line.
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (tokens[i].isEmpty())
            tokens.removeAt(i);
    return int(tokens.size());
}

void CImportExport::SetMethodOption(const QStringList& tokens, CMethod& method)
{
    static const std::pair<QLatin1String, QString CMethod::*> texts[] = {
        {QLatin1String("ColumnD"), &CMethod::ColumnD},     {QLatin1String("ColumnT"), &CMethod::ColumnT},
        {QLatin1String("EquilTime"), &CMethod::EquilTime}, {QLatin1String("Pump1Flow"), &CMethod::Pump1Flow},
        {QLatin1String("Pump2Flow"), &CMethod::Pump2Flow}, {QLatin1String("ReactorT"), &CMethod::ReactorT},
        {QLatin1String("ReactorV"), &CMethod::ReactorV},   {QLatin1String("Reagent1D"), &CMethod::Reagent1D},
        {QLatin1String("Reagent2D"), &CMethod::Reagent2D}, {QLatin1String("Runtime"), &CMethod::Runtime},
    };
    const QString key = token(tokens, 1);
    const QString value = token(tokens, 2);
    for (const auto& [name, text] : texts)
        if (is(key, name)) {
            method.*text = value;
            return;
        }
    if (is(key, QLatin1String("flushMethod")))
        method.flushMethod = value == u"1";
    else if (is(key, QLatin1String("powerCoolingMethod")))
        method.powerCoolingMethod = value == u"1";
}

void CImportExport::SetSequenceOption(const QStringList& tokens, CSequence& sequence)
{
    const QString key = token(tokens, 1);
    if (is(key, QLatin1String("methodName")))
        sequence.MethodNames << token(tokens, 2);
    else if (is(key, QLatin1String("repeat")))
        sequence.RepeatTexts << token(tokens, 2);
}

void CImportExport::SetColumnTimetableOption(const QStringList& tokens, CMethod& method)
{
    const QString key = token(tokens, 1);
    if (is(key, QLatin1String("columnTemp")))
        method.ColumnTempTT.texts << token(tokens, 2);
    else if (is(key, QLatin1String("time")))
        method.ColumnTimeTT.texts << token(tokens, 2);
}

void CImportExport::SetFlowTimetableOption(const QStringList& tokens, CMethod& method)
{
    const QString key = token(tokens, 1);
    if (is(key, QLatin1String("Pump1Flow")))
        method.Pump1FlowTT.texts << token(tokens, 2);
    else if (is(key, QLatin1String("Pump2Flow")))
        method.Pump2FlowTT.texts << token(tokens, 2);
    else if (is(key, QLatin1String("time")))
        method.PumpTimeTT.texts << token(tokens, 2);
}

qsizetype CImportExport::ReadSavLine(QIODevice& file, QByteArray& line)
{
    return readLine(line, MaxLineBytes, false, [&file](char16_t& unit) {
        char byte = 0;
        if (!file.getChar(&byte))
            return false;
        unit = char16_t(uchar(byte));
        return true;
    });
}

bool CImportExport::ImportExpFile(const QString& path)
{
    QBuffer file;
    if (!openImportFile(path, file))
        return true;
    skipLeading(file, QByteArrayLiteral("\xFF\xFE"));

    enum class State { Top, Method, Sequence, FlowTimetable, ColumnTimetable };
    State state = State::Top;
    CMethod method;
    CSequence sequence;
    Refusals refused;
    // A record whose closing line does not come is dropped whole, never stored under its name with
    // what follows it.
    auto dropPending = [&](const char* why) {
        if (state == State::Top)
            return;
        if (state == State::Sequence)
            log.Log("ImportExport: Import: sequence " + shownName(sequence.SequenceName) + QLatin1String(why));
        else
            log.Log("ImportExport: Import: method " + shownName(method.MethodName) + QLatin1String(why));
        state = State::Top;
    };

    QString line;
    QStringList tokens;
    for (;;) {
        const qsizetype length = ReadExpLine(file, line);
        if (length == EndOfFile)
            break;
        if (length == LineTooLong) {
            log.Log("ImportExport: Import: a line longer than 1 MiB skipped");
            dropPending(" dropped: it holds a line longer than 1 MiB");
            continue;
        }
        // Empty lines and lines without a token are skipped; only the end of the file ends the import.
        if (TokenizeExpLine(trimmedSpace(line), tokens) == 0)
            continue;
        const QString& element = tokens.first();

        if (is(element, QLatin1String("method"))) {
            dropPending(" dropped: it has no closing line");
            startMethod(method, token(tokens, 2));
            state = State::Method;
            continue;
        }
        if (is(element, QLatin1String("sequence"))) {
            dropPending(" dropped: it has no closing line");
            startSequence(sequence, token(tokens, 2));
            state = State::Sequence;
            continue;
        }
        switch (state) {
        case State::Top:
            break;
        case State::Method:
            if (is(element, QLatin1String("methodFlowTT")))
                state = State::FlowTimetable;
            else if (is(element, QLatin1String("methodColumnTT")))
                state = State::ColumnTimetable;
            else if (is(element, QLatin1String("option")))
                SetMethodOption(tokens, method);
            else if (is(element, QLatin1String("/method"))) {
                storeMethod(method, refused);
                state = State::Top;
            }
            break;
        case State::Sequence:
            if (is(element, QLatin1String("option")))
                SetSequenceOption(tokens, sequence);
            else if (is(element, QLatin1String("/sequence"))) {
                storeSequence(sequence, refused);
                state = State::Top;
            }
            break;
        case State::FlowTimetable:
            if (is(element, QLatin1String("/methodFlowTT")))
                state = State::Method;
            else if (is(element, QLatin1String("option")))
                SetFlowTimetableOption(tokens, method);
            break;
        case State::ColumnTimetable:
            if (is(element, QLatin1String("/methodColumnTT")))
                state = State::Method;
            else if (is(element, QLatin1String("option")))
                SetColumnTimetableOption(tokens, method);
            break;
        }
    }
    dropPending(" dropped: it has no closing line");
    showRefusals(refused);
    return true;
}

namespace {
// One key=value line of a method record of the earlier instruments' file.
void applySavMethodKey(const QString& key, const QString& value, CMethod& method)
{
    static const std::pair<QLatin1String, QString CMethod::*> texts[] = {
        {QLatin1String("ColumnT"), &CMethod::ColumnT},     {QLatin1String("ColumnD"), &CMethod::ColumnD},
        {QLatin1String("ReactorT"), &CMethod::ReactorT},   {QLatin1String("ReactorV"), &CMethod::ReactorV},
        {QLatin1String("Reagent1D"), &CMethod::Reagent1D}, {QLatin1String("Reagent2D"), &CMethod::Reagent2D},
        {QLatin1String("Runtime"), &CMethod::Runtime},     {QLatin1String("EquilTime"), &CMethod::EquilTime},
        {QLatin1String("Pump1Flow"), &CMethod::Pump1Flow}, {QLatin1String("Pump2Flow"), &CMethod::Pump2Flow},
    };
    if (is(key, QLatin1String("Name"))) {
        method.MethodName = value;
        return;
    }
    for (const auto& [name, text] : texts)
        if (is(key, name)) {
            method.*text = value;
            return;
        }
    if (is(key, QLatin1String("flushMethod")))
        method.flushMethod = value != u"0";
    else if (is(key, QLatin1String("powerCoolingMethod")))
        method.powerCoolingMethod = value != u"0";
    else if (key.startsWith(QLatin1String("PumpFlowTT"), Qt::CaseInsensitive)) {
        // time;pump 1 flow;pump 2 flow, the last part taking whatever follows the second ";".
        method.PumpTimeTT.texts << value.section(u';', 0, 0);
        method.Pump1FlowTT.texts << value.section(u';', 1, 1);
        method.Pump2FlowTT.texts << value.section(u';', 2);
    } else if (key.startsWith(QLatin1String("ColTempTT"), Qt::CaseInsensitive)) {
        method.ColumnTimeTT.texts << value.section(u';', 0, 0);
        method.ColumnTempTT.texts << value.section(u';', 1);
    }
}

void applySavSequenceKey(const QString& key, const QString& value, CSequence& sequence)
{
    if (is(key, QLatin1String("Name")))
        sequence.SequenceName = value;
    else if (key.startsWith(QLatin1String("SequenceLine"), Qt::CaseInsensitive)) {
        sequence.MethodNames << value.section(u';', 0, 0);
        sequence.RepeatTexts << value.section(u';', 1);
    }
}
} // namespace

bool CImportExport::ImportSavFile(const QString& path)
{
    QBuffer file;
    if (!openImportFile(path, file))
        return true;
    skipLeading(file, QByteArrayLiteral("\xEF\xBB\xBF"));

    enum class State { None, Method, Sequence };
    State state = State::None;
    // After a line too long to read, the rest of its record up to the next section header is passed
    // over, so that no part of the record is stored.
    bool skipping = false;
    CMethod method;
    CSequence sequence;
    Refusals refused;

    QByteArray bytes;
    for (;;) {
        const qsizetype length = ReadSavLine(file, bytes);
        if (length == EndOfFile)
            break;
        if (length == LineTooLong) {
            log.Log("ImportExport: Import: a line longer than 1 MiB skipped");
            if (state == State::Method) {
                log.Log("ImportExport: Import: method " + shownName(method.MethodName) + " dropped: it holds a line longer than 1 MiB");
                startMethod(method, QString());
            } else if (state == State::Sequence) {
                log.Log("ImportExport: Import: sequence " + shownName(sequence.SequenceName) + " dropped: it holds a line longer than 1 MiB");
                startSequence(sequence, QString());
            }
            skipping = state != State::None;
            continue;
        }
        const QString line = trimmedSpace(decodeSavLine(bytes));
        // Empty lines are skipped; only the end of the file ends the import.
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("[Method"), Qt::CaseInsensitive)) {
            if (!method.MethodName.isEmpty())
                storeMethod(method, refused);
            startMethod(method, QString());
            state = State::Method;
            skipping = false;
            continue;
        }
        if (line.startsWith(QLatin1String("[Sequence"), Qt::CaseInsensitive)) {
            if (!sequence.SequenceName.isEmpty())
                storeSequence(sequence, refused);
            startSequence(sequence, QString());
            state = State::Sequence;
            skipping = false;
            continue;
        }
        if (skipping)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString key = equals < 0 ? line : line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 1);
        if (state == State::Method)
            applySavMethodKey(key, value, method);
        else if (state == State::Sequence)
            applySavSequenceKey(key, value, sequence);
    }
    if (!method.MethodName.isEmpty())
        storeMethod(method, refused);
    if (!sequence.SequenceName.isEmpty())
        storeSequence(sequence, refused);
    showRefusals(refused);
    return true;
}
