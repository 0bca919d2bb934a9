// Reads a ZIP archive with Python's zipfile module, an independent reader: the entries with their
// names, flags, compression methods and contents, and whether every entry's CRC checks.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

struct ZipEntryInfo {
    QString name;
    int flagBits = 0;
    int compressType = -1; // 8 is deflate
    QByteArray data;
};

struct ZipArchiveInfo {
    bool readable = false;  // zipfile opened it
    bool crcGood = false;   // testzip() found no bad entry
    QString error;
    std::vector<ZipEntryInfo> entries;
};

inline ZipArchiveInfo inspectZip(const QString& path)
{
    static const char* const script = R"(
import base64, json, sys, zipfile
try:
    with zipfile.ZipFile(sys.argv[1]) as z:
        bad = z.testzip()
        entries = [{'name': i.filename, 'flag_bits': i.flag_bits, 'compress_type': i.compress_type,
                    'data': base64.b64encode(z.read(i)).decode('ascii')} for i in z.infolist()]
    print(json.dumps({'readable': True, 'crc_good': bad is None, 'entries': entries}))
except Exception as e:
    print(json.dumps({'readable': False, 'error': repr(e)}))
)";
    ZipArchiveInfo info;
    QProcess python;
    // The system's Python (installed by scripts/setup.sh) starts at once; a wrapper on PATH may not.
    const QString program = QFileInfo::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
    python.start(program, {"-c", script, path});
    EXPECT_TRUE(python.waitForStarted());
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject out = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    info.readable = out.value("readable").toBool();
    info.crcGood = out.value("crc_good").toBool();
    info.error = out.value("error").toString();
    for (const QJsonValue& v : out.value("entries").toArray()) {
        const QJsonObject e = v.toObject();
        info.entries.push_back({e.value("name").toString(), e.value("flag_bits").toInt(),
                                e.value("compress_type").toInt(),
                                QByteArray::fromBase64(e.value("data").toString().toLatin1())});
    }
    return info;
}
