// Runs the vexa-reg tool as a second process on a test's registry database: the outside writer
// (another instance, the OpenLab agent) in tests that cross process boundaries.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct VexaRegResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline VexaRegResult runVexaReg(const QString& registryFile, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VEXA_REGISTRY", registryFile);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VEXA_BUILD_DIR "/vexa-reg"), args);
    VexaRegResult result;
    // The tool exits at once; the limit only keeps a broken build from hanging the suite.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.err = "vexa-reg did not finish: " + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
