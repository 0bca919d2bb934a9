// The journal file read back against the texts the writer puts in: head block, entries, closing tags.
#include "records/JournalFileCheck.h"

#include "records/JournalFormat.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using namespace JournalFormat;

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The file's bytes from a position on, read part by part: a part is there, differs, or the bytes end
// inside it (which is how a stopped write leaves them).
class Cursor {
public:
    enum Step { Matched, Ended, Differs };

    Cursor(QByteArrayView bytes, qsizetype pos) : bytes(bytes), pos(pos) {}

    bool atEnd() const { return pos >= bytes.size(); }
    bool startsWith(QByteArrayView text) const { return bytes.sliced(pos).startsWith(text); }

    // On a difference the position stays at the first byte that differs.
    Step literal(QByteArrayView text)
    {
        const qsizetype available = qMin(text.size(), bytes.size() - pos);
        const auto [at, expected] = std::mismatch(bytes.begin() + pos, bytes.begin() + pos + available, text.begin());
        pos = at - bytes.begin();
        if (expected != text.begin() + available)
            return Differs;
        return available < text.size() ? Ended : Matched;
    }
    Step digit() { return oneOf([](char c) { return isDigit(c); }); }
    // A letter of a month's abbreviation; "???" stands for a month the clock cannot name.
    Step monthLetter()
    {
        return oneOf([](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '?'; });
    }
    // Numeric character references, as many as follow: the only form the recorded texts take.
    Step references()
    {
        while (!atEnd() && bytes[pos] == '&') {
            if (const Step s = literal("&#"); s != Matched)
                return s;
            const qsizetype digits = pos;
            while (!atEnd() && isDigit(bytes[pos]))
                ++pos;
            if (atEnd())
                return Ended;
            if (pos == digits || bytes[pos] != ';')
                return Differs;
            ++pos;
        }
        return Matched;
    }
    // The parts in order, up to the first that is not there.
    Step sequence(std::initializer_list<Step (*)(Cursor&)> parts)
    {
        for (auto part : parts)
            if (const Step s = part(*this); s != Matched)
                return s;
        return Matched;
    }

    QByteArrayView bytes;
    qsizetype pos;

private:
    template <typename Accept>
    Step oneOf(Accept accept)
    {
        if (atEnd())
            return Ended;
        if (!accept(bytes[pos]))
            return Differs;
        ++pos;
        return Matched;
    }
};

using Step = Cursor::Step;
constexpr QByteArrayView Blank(" ");
constexpr QByteArrayView Colon(":");

template <const QByteArrayView& text>
Step literal(Cursor& c)
{
    return c.literal(text);
}

constexpr Step (*digit)(Cursor&) = [](Cursor& c) { return c.digit(); };
constexpr Step (*monthLetter)(Cursor&) = [](Cursor& c) { return c.monthLetter(); };
constexpr Step (*references)(Cursor&) = [](Cursor& c) { return c.references(); };

// The instrument part of the head: "Label: ...; " only when the file was made with a label.
Step instrument(Cursor& c)
{
    if (c.atEnd())
        return Step::Ended;
    if (c.bytes[c.pos] == HeadLabel[0]
        && c.sequence({literal<HeadLabel>, references, literal<HeadAfterLabel>}) != Step::Matched)
        return c.atEnd() ? Step::Ended : Step::Differs;
    return c.sequence({literal<HeadSerial>, references, literal<HeadEnd>});
}

// The head block at the start of the file: Matched with `end` after it, Ended when the file stops
// inside it, Differs when the file is no journal.
Step headBlock(QByteArrayView file, qsizetype& end)
{
    Cursor c(file, 0);
    Step s = c.sequence({literal<HeadStart>, monthLetter, monthLetter, monthLetter, literal<Blank>, digit, digit,
                         literal<Blank>, digit, digit, digit, digit, literal<HeadAfterDate>, instrument});
    // A power cut can leave the end of a file that was being made as zero bytes.
    if (s == Step::Differs && std::all_of(file.begin() + c.pos, file.end(), [](char b) { return b == 0; }))
        s = Step::Ended;
    end = c.pos;
    return s;
}

// Where the next entry or closing tags begin at or after `from`; the end of the file when none does.
qsizetype nextMark(QByteArrayView file, qsizetype from)
{
    qsizetype next = file.size();
    for (QByteArrayView mark : {EntryStart, ClosingTags}) {
        const qsizetype at = file.indexOf(mark, from);
        if (at >= 0)
            next = qMin(next, at);
    }
    return next;
}

// Whether the writer went on after a plain entry that ends at `at`: to the closing tags or to the next
// entry's heading, whole or cut off where the file ends. A plain entry has no end mark of its own, so
// only that shows that no line of it is missing. Zero bytes are what a power cut leaves of writes that
// had not reached the disk: with the writer's later bytes after them they show that it went on past the
// entry, but up to the end of the file they may be the rest of this very entry's write (its first pages
// on the disk, the others not), so they show nothing.
bool wentOnAfter(QByteArrayView file, qsizetype at)
{
    QByteArrayView rest = file.sliced(at);
    rest = rest.sliced(std::find_if(rest.begin(), rest.end(), [](char b) { return b != 0; }) - rest.begin());
    if (rest.isEmpty())
        return false;
    for (QByteArrayView mark : {EntryStart, ClosingTags})
        if (rest.startsWith(mark) || (rest.size() < mark.size() && mark.startsWith(rest)))
            return true;
    return false;
}

// The length of the whole entry at `pos`, or 0 when what stands there is no whole entry. A plain entry
// ends after its last whole line, when the writer went on after it; a table entry with its table's last
// element, which must come before any other entry and the closing tags.
qsizetype entryLength(QByteArrayView file, qsizetype pos)
{
    Cursor c(file, pos);
    if (c.sequence({literal<EntryStart>, digit, digit, literal<Colon>, digit, digit, literal<Colon>, digit, digit,
                    literal<HeadingAfterTime>, references, literal<HeadingEnd>})
        != Step::Matched)
        return 0;
    if (c.startsWith(PlainSeparator)) {
        c.pos += PlainSeparator.size();
        for (Cursor line = c; line.sequence({references, literal<PlainSeparator>}) == Step::Matched; c = line) {
        }
        return wentOnAfter(file, c.pos) ? c.pos - pos : 0;
    }
    if (!c.startsWith(TableSeparator))
        return 0;
    const qsizetype elements = c.pos + TableSeparator.size();
    const QByteArrayView table = file.sliced(elements, nextMark(file, elements) - elements);
    qsizetype end = -1;
    for (QByteArrayView last : {MethodTableEnd, SequenceTableEnd}) {
        const QByteArray element = last.toByteArray() + TableSeparator.toByteArray();
        const qsizetype at = table.indexOf(element);
        if (at >= 0 && (end < 0 || at + element.size() < end))
            end = at + element.size();
    }
    return end < 0 ? 0 : elements + end - pos;
}

}

JournalFileCheck JournalFileCheck::of(QByteArrayView file)
{
    JournalFileCheck check;
    if (file.isEmpty())
        return check;
    qsizetype pos = 0;
    switch (headBlock(file, pos)) {
    case Step::Ended:
        check.verdict = TornHead;
        check.removedBytes = file.size();
        check.tornPieces = 1;
        return check;
    case Step::Differs:
        check.verdict = Foreign;
        return check;
    case Step::Matched:
        break;
    }
    check.kept << Range {0, pos};
    qsizetype keptBytes = pos;
    bool closed = false;
    bool closingAmongTorn = false;
    bool inTornEntry = false;
    while (pos < file.size()) {
        const QByteArrayView rest = file.sliced(pos);
        if (rest == ClosingTags) {
            closed = true;
            break;
        }
        if (const qsizetype length = rest.startsWith(EntryStart) ? entryLength(file, pos) : 0) {
            if (check.kept.last().end() == pos)
                check.kept.last().length += length;
            else
                check.kept << Range {pos, length};
            keptBytes += length;
            pos += length;
            inTornEntry = false;
            continue;
        }
        // Closing tags in the middle, a headless piece of an entry, an entry that stops: all up to the
        // next entry or closing tags is what a stopped write left. A piece of nothing but zero bytes
        // (writes a power cut kept off the disk) or closing tags is no torn entry.
        const bool closing = rest.startsWith(ClosingTags);
        closingAmongTorn |= closing;
        const qsizetype next = closing ? pos + ClosingTags.size() : nextMark(file, pos + 1);
        const qsizetype zeros = std::count(file.begin() + pos, file.begin() + next, '\0');
        check.zeroBytes += zeros;
        if (!closing && zeros < next - pos && !std::exchange(inTornEntry, true))
            ++check.tornPieces;
        pos = next;
    }
    if (closed && pos == keptBytes)
        return check;
    check.verdict = Torn;
    // The whole file has closing tags of its own again: bytes of closing tags that were there count as
    // kept, whether at the end or among the torn pieces.
    check.removedBytes = file.size() - keptBytes - (closed || closingAmongTorn ? ClosingTags.size() : 0);
    return check;
}

QByteArray JournalFileCheck::wholeBytes(QByteArrayView file) const
{
    QByteArray bytes;
    for (const Range& range : kept)
        bytes += file.sliced(range.start, range.length);
    return bytes + ClosingTags.toByteArray();
}
