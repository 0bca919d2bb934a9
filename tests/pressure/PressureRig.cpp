// The pressure-test rig.
#include "PressureRig.h"

#include "sim/SimProtocol.h"

#include <gtest/gtest.h>

namespace {
// The supervision tick's timer, owned by the rig; started after the link's and the poll's, so that a
// tick due at the same moment as a poll runs after it.
constexpr int TickTimer = 7;
}

PressureRig::PressureRig(bool onePump)
{
    // The one-pump setting reaches the simulator before connecting, and both pumps are set to leak
    // nothing.
    sim().setOnePumpSystem(onePump);
    for (int p = 0; p < 2; ++p)
        sim().pump(p).setLeak(0.0);
    // The test is given the frame, the results view and the sheet printer, so these record what it
    // shows and prints.
    test.setFrame(&frame);
    test.setResultsView(&results);
    test.setSheetPrinter(&printer);
    // A tick every 1000 ms of virtual time, so the test steps once a second.
    engineRig.rig.env.scheduler.startTimer(this, TickTimer, 1000, [this] { tick(); });
    // The link must come up here; a failure is reported, though the rig is still built.
    EXPECT_TRUE(engineRig.connect());
    // The mode requests made while connecting are cleared, so a test's list begins with the mode
    // it sets itself.
    frame.modeRequests.clear();
}

PressureRig::~PressureRig()
{
    // The timer's callback holds this rig, so it is stopped before the rig goes.
    engineRig.rig.env.scheduler.stopTimer(this, TickTimer);
}

void PressureRig::tick()
{
    // Every tick is counted, but only a tick in one of the two test modes steps the test.
    ++ticks;
    if (frame.mode != omPressureTest && frame.mode != omSystemPressureTest)
        return;
    // The step is recorded before it runs, so steppedIn holds the step each tick ran in.
    steppedIn.push_back(test.step);
    // False means the test has ended; the frame then goes back to ready, and later ticks skip the
    // test.
    if (!test.PressureTestDialog()) {
        ++finishedCount;
        frame.setMode(omReady);
    }
    // Runs after each tick that stepped the test, the last one included.
    if (afterStep)
        afterStep();
}

void PressureRig::startPumpTest(int pump)
{
    test.StartPumpPressureTest(pump);
    frame.setMode(omPressureTest);
}

void PressureRig::startSystemTest()
{
    test.StartSystemPressureTest();
    frame.setMode(omSystemPressureTest);
}

void PressureRig::answerTheQuestions(bool flush)
{
    // These are queued in order and matched by fragment, so they suit both the pump and the system
    // test.
    boxes().expect("You requested", MbAnswer::Yes);
    boxes().expect("Would you like to Flush", flush ? MbAnswer::Yes : MbAnswer::No);
    boxes().expect("blocked union", MbAnswer::Ok);
    boxes().expect("Press OK when ready to continue.", MbAnswer::Ok);
}

bool PressureRig::runUntilStep(Step step, qint64 limitSeconds)
{
    // The limit is converted to milliseconds of virtual time.
    return engineRig.rig.advanceUntil([&] { return test.step == step; }, limitSeconds * 1000);
}

bool PressureRig::runToEnd(qint64 limitSeconds)
{
    const bool ended = engineRig.rig.advanceUntil(
        [&] { return frame.mode != omPressureTest && frame.mode != omSystemPressureTest; }, limitSeconds * 1000);
    // The last step's commands still go out.
    advanceSeconds(1);
    return ended;
}

bool PressureRig::settleAt(double pump1Psi, double pump2Psi)
{
    // Reaching MeasureStart means settling is over. The pressures are set before the next tick
    // reads them.
    const bool reached = runUntilStep(Step::MeasureStart, 3600);
    setPressures(pump1Psi, pump2Psi);
    return reached;
}

bool PressureRig::measureEndAt(double pump1Psi, double pump2Psi)
{
    // 700 seconds allow for the 600-second measuring period.
    const bool reached = runUntilStep(Step::Evaluate, 700);
    setPressures(pump1Psi, pump2Psi);
    return reached;
}

bool PressureRig::runUntilLeft(qint64 seconds, qint64 limitSeconds)
{
    // The tick that starts the period and the next one fall in different seconds, so the remaining
    // seconds the next tick sees are one less than those now.
    return engineRig.rig.advanceUntil(
        [&] {
            // With seconds = 300, this stops when 301 seconds remain, so the next tick sees 300.
            return (test.step == Step::Equilibrate || test.step == Step::Measure)
                && test.periodTimeout.expiry() - engineRig.rig.env.clock.utcSeconds() <= seconds + 1;
        },
        limitSeconds * 1000);
}

void PressureRig::setPressures(double pump1Psi, double pump2Psi)
{
    sim().pump(0).setPressure(pump1Psi);
    sim().pump(1).setPressure(pump2Psi);
}

std::vector<QStringList> PressureRig::journalEntries() const
{
    // An entry is "<h3><i>time</i> first line</h3>" and its further lines, each line followed by the
    // plain separator.
    const QString text = engineRig.journalText();
    const QString separator = QStringLiteral("<br />\n");
    std::vector<QStringList> entries;
    // Each entry starts at "<h3><i>"; at is -1 once no further entry follows.
    qsizetype at = text.indexOf(QStringLiteral("<h3><i>"));
    while (at >= 0) {
        // Adds 5, the length of "</i> ", so the first line starts after the time.
        const qsizetype firstStart = text.indexOf(QStringLiteral("</i> "), at) + 5;
        const qsizetype firstEnd = text.indexOf(QStringLiteral("</h3>"), firstStart);
        QStringList lines {text.mid(firstStart, firstEnd - firstStart)};
        qsizetype next = text.indexOf(QStringLiteral("<h3><i>"), firstEnd);
        // An entry runs to the next heading, or for the last entry to the document's close.
        qsizetype end = next >= 0 ? next : text.indexOf(QStringLiteral("</body></html>"), firstEnd);
        // Skips "</h3>" (5 characters) and the separator after the heading.
        const QString rest = text.mid(firstEnd + 5 + separator.size(), end - firstEnd - 5 - separator.size());
        QStringList further = rest.split(separator);
        // For example, a rest of "B<br />\n" splits into "B" and ""; dropping the last part leaves
        // "B", and an empty rest leaves no further lines.
        further.removeLast(); // after the last separator
        lines << further;
        entries.push_back(lines);
        at = next;
    }
    return entries;
}

QStringList PressureRig::movements()
{
    QStringList out;
    for (const QString& line : commands()) {
        // Only these prefixes count as pump or valve commands.
        if (line.startsWith("PUMP_") || line.startsWith("MOVE_PUMP") || line.startsWith("SET_VALVE"))
            out << line;
    }
    return out;
}

QStringList PressureRig::liquidMoves(int pump)
{
    QStringList out;
    for (const LiquidRecord::Move& m : sim().liquidRecord().movesOf(pump)) {
        // Records at the Moving port are left out, so only real sources and destinations appear.
        if (m.port != SimProtocol::Moving)
            out << QString::asprintf("%s %s at %.3f", m.drawn ? "drew from" : "sent to",
                                     qPrintable(SimProtocol::portName(m.port)), m.rateMlMin);
    }
    return out;
}

QStringList PressureRig::banners() const
{
    QStringList texts;
    for (const RecordingBanner::Shown& shown : frame.screen.history)
        texts << (shown.cleared ? QStringLiteral("<cleared>") : shown.text);
    return texts;
}
