// The line readers of both file kinds and the tokenizer of export lines, as tables of cases.
#include "ImportExportFixture.h"

#include <QBuffer>

namespace {

// What a reader gives until the file ends: each line's text, "<long>" for a line too long to read, then
// "<end>". The length each call returns must be the text's length.
template <typename Read>
QStringList readAll(const QByteArray& bytes, Read read)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QStringList results;
    for (int guard = 0; guard < 100; ++guard) {
        const auto [length, text] = read(buffer);
        if (length == CImportExport::EndOfFile) {
            results << "<end>";
            return results;
        }
        if (length == CImportExport::LineTooLong)
            results << "<long>";
        else {
            EXPECT_EQ(length, text.size());
            results << text;
        }
    }
    ADD_FAILURE() << "the reader never reached the end";
    return results;
}

QStringList readExpLines(const QByteArray& bytes)
{
    return readAll(bytes, [](QIODevice& file) {
        QString line;
        const qsizetype length = CImportExport::ReadExpLine(file, line);
        return std::pair {length, line};
    });
}

QStringList readSavLines(const QByteArray& bytes)
{
    return readAll(bytes, [](QIODevice& file) {
        QByteArray line;
        const qsizetype length = CImportExport::ReadSavLine(file, line);
        return std::pair {length, QString::fromLatin1(line)};
    });
}

TEST(ExpLineReader, ReadsLinesOfCodeUnits)
{
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList expected;
    };
    const Case cases[] = {
        {"two lines, the last without a line feed", utf16le("ab\ncd"), {"ab", "cd", "<end>"}},
        {"an empty file", QByteArray(), {"<end>"}},
        {"empty lines are not the end", utf16le("\n\nx\n"), {"", "", "x", "<end>"}},
        {"a line feed inside quotes", utf16le("a=\"b\nc\" d\ne"), {"a=\"b\nc\" d", "e", "<end>"}},
        {"quotes are counted per line", utf16le("\"a\n\"b\nc\n"), {"\"a\n\"b", "c", "<end>"}},
        {"BEL at the start is dropped, later kept", utf16le("\a\aab\ac\n"), {"ab\ac", "<end>"}},
        {"BELs before the text", utf16le("\a\ax\n"), {"x", "<end>"}},
        {"a line of BELs is an empty line", utf16le("\a\n\a"), {"", "", "<end>"}},
        {"a carriage return stays", utf16le("a\r\n"), {"a\r", "<end>"}},
        {"an odd last byte is dropped", utf16le("ab") + "c", {"ab", "<end>"}},
        {"an odd byte alone", QByteArray("c"), {"<end>"}},
        {"an odd byte after a line feed", utf16le("ab\n") + "c", {"ab", "<end>"}},
        {"surrogates and the degree sign", utf16le("°" + clef + "\n"), {"°" + clef, "<end>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readExpLines(c.bytes), c.expected) << c.what;
}

TEST(ExpLineReader, ALineLongerThanOneMebibyteIsSkippedWhole)
{
    const qsizetype units = CImportExport::MaxLineBytes / 2;
    const QString longest(units, u'x');
    EXPECT_EQ(readExpLines(utf16le(longest + "\nok")), (QStringList {longest, "ok", "<end>"}));
    // One more unit, and a quoted line feed in the part past the limit: the line is still read over to
    // its end.
    const QString tooLong = "a=\"" + QString(units, u'x') + "\n\"\n";
    EXPECT_EQ(readExpLines(utf16le(tooLong + "ok\n")), (QStringList {"<long>", "ok", "<end>"}));
    EXPECT_EQ(readExpLines(utf16le(QString(units + 1, u'x'))), (QStringList {"<long>", "<end>"}));
}

TEST(SavLineReader, ReadsLinesOfBytes)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList expected;
    };
    const Case cases[] = {
        {"two lines, the last without a line feed", "a=1\nb", {"a=1", "b", "<end>"}},
        {"an empty file", "", {"<end>"}},
        {"empty lines are not the end", "\n\nx", {"", "", "x", "<end>"}},
        {"quotes have no meaning", "a=\"b\nc\"\n", {"a=\"b", "c\"", "<end>"}},
        {"BEL at the start is dropped, later kept", "\a\aa\a\n", {"a\a", "<end>"}},
        {"a carriage return stays", "a\r\n\r\n", {"a\r", "\r", "<end>"}},
        {"8-bit bytes", "\xB0\x80\n", {QString::fromLatin1("\xB0\x80"), "<end>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readSavLines(c.bytes), c.expected) << c.what;
}

TEST(SavLineReader, ALineLongerThanOneMebibyteIsSkippedWhole)
{
    const QByteArray longest(CImportExport::MaxLineBytes, 'x');
    EXPECT_EQ(readSavLines(longest + "\nok"), (QStringList {QString::fromLatin1(longest), "ok", "<end>"}));
    EXPECT_EQ(readSavLines(longest + "x\nok\n"), (QStringList {"<long>", "ok", "<end>"}));
}

TEST(ExpTokenizer, SplitsElementAndOptionLines)
{
    struct Case {
        QString line;
        QStringList tokens;
    };
    const Case cases[] = {
        {"<method name=\"A 1\">", {"method", "name", "A 1"}},
        {"<sequence name=\"S\">", {"sequence", "name", "S"}},
        {"</method>", {"/method"}},
        {"<methodFlowTT>", {"methodFlowTT"}},
        {"<option ColumnD=\"C18 150 mm\" />", {"option", "ColumnD", "C18 150 mm"}},
        // The empty value stays as the third token; the trailing empty token is the one removed.
        {"<option ColumnD=\"\" />", {"option", "ColumnD", ""}},
        // Without the blank before "/>" nothing follows the empty value, which goes.
        {"<option ColumnD=\"\"/>", {"option", "ColumnD"}},
        // Inside quotes every character is text, a line feed too.
        {"<option a=\"x/>y<z= w\nv\" />", {"option", "a", "x/>y<z= w\nv"}},
        {"<option a=\"\t\" />", {"option", "a", "\t"}},
        // Blanks and tabs before the first "<" go; later ones separate.
        {" \t <x>", {"x"}},
        {"a b", {"ab"}},
        {"\"a b\"", {"ab"}},
        {"<option\ta=b />", {"option", "a", "b"}},
        // One pass over the positions: of two empty tokens in a row only the first goes.
        {"<option  a=\"b\" />", {"option", "a", "b"}},
        {"<option a = \"b\" />", {"option", "a", "", "b"}},
        // A stray quote: everything after it is inside quotes.
        {"<option a=\"b\"c\" />", {"option", "a", "bc />"}},
        {"<option ColumnT />", {"option", "ColumnT"}},
        {"<option />", {"option"}},
        {"a/b", {"a/b"}},
        {"", {}},
        {"<>", {}},
        // The pass does not look at the token that moved into a freed place.
        {"< >", {""}},
        {"< / >", {"/"}},
    };
    for (const Case& c : cases) {
        QStringList tokens {"left over"};
        EXPECT_EQ(CImportExport::TokenizeExpLine(c.line, tokens), c.tokens.size()) << c.line.toStdString();
        EXPECT_EQ(tokens, c.tokens) << c.line.toStdString();
    }
}

} // namespace
