// The registration e-mail: the mailto: link the Email button hands to the desktop, checked against links
// written out by hand and decoded again by an independent decoder.
#include "BrovikFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// The body is made of thirteen "label: value" lines padded to one column and joined by %0D%0A with
// none after the last. The reserved characters inside values, such as &, #, = and ?, are escaped,
// while the line break inside the address stays a bare %0A.
const QString GoldenFilledLink = QString::fromLatin1(
    "mailto:support@kelstromlabs.example?subject=Product%20registration&body="
    "Instrument%20serial%20number%3A%20ZKV-7100_A%20%2342%0D%0A"
    "Person%20name%3A%20J%C3%BCrgen%20O%27Brien%0D%0A"
    "Company%3A%20%20%20%20%20M%C3%BCller%20%26%20S%C3%B6hne%20%231%0D%0A"
    "Cust%20number%3A%20100%25%0D%0A"
    "Address%3A%20%20%20%20%20Hauptstra%C3%9Fe%205%0AHinterhaus%0D%0A"
    "Address2%3A%20%20%20%20c%2Fo%20%C5%81ukasz%20%3D%20lab%3F%0D%0A"
    "City%3A%20%20%20%20%20%20%20%20Z%C3%BCrich%0D%0A"
    "State%3A%20%20%20%20%20%20%20%E6%9D%B1%E4%BA%AC%20%E2%82%AC%0D%0A"
    "ZIP%3A%20%20%20%20%20%20%20%20%208001%0D%0A"
    "Country%3A%20%20%20%20%20Schweiz%2FSuisse%0D%0A"
    "Phone%3A%20%20%20%20%20%20%20%2B41%2044%20555%2001%2002%0D%0A"
    "Fax%3A%20%20%20%20%20%20%20%20%20%0D%0A"
    "Email%3A%20%20%20%20%20%20%20j.mueller%2Breg~1%40example.com");

// An empty form still sends every label and its padding; each value is simply empty, so the last
// line ends in spaces.
const QString GoldenEmptyLink = QString::fromLatin1(
    "mailto:support@kelstromlabs.example?subject=Product%20registration&body="
    "Instrument%20serial%20number%3A%20%0D%0A"
    "Person%20name%3A%20%0D%0A"
    "Company%3A%20%20%20%20%20%0D%0A"
    "Cust%20number%3A%20%0D%0A"
    "Address%3A%20%20%20%20%20%0D%0A"
    "Address2%3A%20%20%20%20%0D%0A"
    "City%3A%20%20%20%20%20%20%20%20%0D%0A"
    "State%3A%20%20%20%20%20%20%20%0D%0A"
    "ZIP%3A%20%20%20%20%20%20%20%20%20%0D%0A"
    "Country%3A%20%20%20%20%20%0D%0A"
    "Phone%3A%20%20%20%20%20%20%20%0D%0A"
    "Fax%3A%20%20%20%20%20%20%20%20%20%0D%0A"
    "Email%3A%20%20%20%20%20%20%20");

// Python's urllib splits and decodes the link; nothing of ours takes part.
const char* const DecoderScript = R"(
import json, sys, urllib.parse
link = sys.stdin.buffer.read().decode('ascii')
scheme, rest = link.split(':', 1)
to, query = rest.split('?', 1)
fields = [part.split('=', 1) for part in query.split('&')]
print(json.dumps({
    'scheme': scheme,
    'to': urllib.parse.unquote(to, errors='strict'),
    'keys': [key for key, _ in fields],
    'values': [urllib.parse.unquote(value, encoding='utf-8', errors='strict') for _, value in fields],
}))
)";

// The link is written as Latin-1 bytes. Because the script decodes them as ASCII and
// percent-decodes as strict UTF-8, a stray unescaped character or a broken sequence makes it exit
// nonzero, and its stderr then appears in the failure.
QJsonObject decodeWithPython(const QString& link)
{
    QProcess python;
    // The script is passed with -c, so no file is needed; python3 must be on the PATH.
    python.start("python3", {"-c", DecoderScript});
    EXPECT_TRUE(python.waitForStarted());
    python.write(link.toLatin1());
    // Closing stdin lets the script's read() return; without it the script would block until
    // waitForFinished gave up.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished());
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // On any failure above, the parse yields an empty object, so the checks in the caller fail
    // instead of crashing.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

using RegistrationMail = BrovikFixture;

// A real mouse click runs the whole button path: exactly one link, equal to the hand-written one,
// and then the program ends.
TEST_F(RegistrationMail, FilledFormOpensTheHandWrittenLinkAndEndsTheProgram)
{
    TBrovik& f = openForm();
    fillForm(f);

    QTest::mouseClick(f.EmailBtn, Qt::LeftButton);

    ASSERT_EQ(env.urlOpener.urls.size(), 1);
    EXPECT_EQ(env.urlOpener.urls.first(), GoldenFilledLink);
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(RegistrationMail, EmptyFormStillCarriesTheThirteenLabels)
{
    TBrovik& f = openForm();

    // The slot is called directly, so this test depends only on the handler and not on the button
    // wiring.
    f.EmailBtnClick();

    ASSERT_EQ(env.urlOpener.urls.size(), 1);
    EXPECT_EQ(env.urlOpener.urls.first(), GoldenEmptyLink);
    EXPECT_EQ(programEnds, 1);
}

TEST_F(RegistrationMail, IndependentDecoderGetsBackTheThirteenLines)
{
    TBrovik& f = openForm();
    fillForm(f);
    f.EmailBtnClick();
    ASSERT_EQ(env.urlOpener.urls.size(), 1);

    // The decoder works on the very link the opener received, not on a copy rebuilt here.
    const QJsonObject decoded = decodeWithPython(env.urlOpener.urls.first());

    EXPECT_EQ(decoded["scheme"].toString(), "mailto");
    EXPECT_EQ(decoded["to"].toString(), "support@kelstromlabs.example");
    // "&" and "=" in the texts stay inside the body: the link has exactly its two header fields.
    EXPECT_EQ(decoded["keys"].toArray(), QJsonArray({"subject", "body"}));
    const QJsonArray values = decoded["values"].toArray();
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].toString(), "Product registration");

    const QStringList expected = {
        "Instrument serial number: ZKV-7100_A #42",
        QString::fromUtf8("Person name: Jürgen O'Brien"),
        QString::fromUtf8("Company:     Müller & Söhne #1"),
        "Cust number: 100%",
        QString::fromUtf8("Address:     Hauptstraße 5\nHinterhaus"),
        QString::fromUtf8("Address2:    c/o Łukasz = lab?"),
        QString::fromUtf8("City:        Zürich"),
        QString::fromUtf8("State:       東京 €"),
        "ZIP:         8001",
        "Country:     Schweiz/Suisse",
        "Phone:       +41 44 555 01 02",
        "Fax:         ",
        "Email:       j.mueller+reg~1@example.com",
    };
    // Splitting on CRLF must give exactly thirteen lines; the bare LF inside the address stays
    // within its line, so joining lines with any other separator would change the count.
    EXPECT_EQ(values[1].toString().split("\r\n"), expected);
}

}
