// Helpers of the model tests.
#include "ModelFixture.h"

#include <sstream>

UsbReport reportFromHex(const std::string& hex)
{
    // Value-initialised, so every byte the hex does not reach stays 0.
    UsbReport report {};
    return withBytes(report, 0, hex);
}

UsbReport withBytes(UsbReport report, int position, const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string byte;
    // Each whitespace-separated token is parsed base 16; std::stoul throws on a token that is not
    // hex.
    while (in >> byte) {
        EXPECT_LT(position, UsbReportLength) << "hex vector longer than a report";
        // An over-long vector records a failure, and its extra bytes are dropped instead of
        // written out of range.
        if (position >= UsbReportLength)
            break;
        report[position++] = quint8(std::stoul(byte, nullptr, 16));
    }
    return report;
}

std::string hexOf(const UsbReport& report)
{
    // Starting at 1 keeps bytes 0 and 1 even when they are zero: a report holding only code 0x05
    // prints as "00 05".
    int last = 1;
    for (int i = 2; i < UsbReportLength; ++i)
        if (report[i] != 0)
            last = i;
    std::string out;
    for (int i = 0; i <= last; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", report[i]);
        out += byte;
    }
    return out;
}

std::string normalHex(const std::string& hex)
{
    return hexOf(reportFromHex(hex));
}

std::vector<std::string> ModelFixture::takeCommands()
{
    std::vector<std::string> commands;
    for (const UsbReport& command : model.link.CommandQueue)
        commands.push_back(hexOf(command));
    model.link.CommandQueue.clear();
    return commands;
}

std::vector<std::string> ModelFixture::takeLines()
{
    std::vector<std::string> lines;
    // linesTaken persists between calls, so each call returns only the lines logged since the
    // previous call.
    for (; linesTaken < capture.lines.size(); ++linesTaken)
        lines.push_back(capture.lines.at(linesTaken).toStdString());
    return lines;
}
