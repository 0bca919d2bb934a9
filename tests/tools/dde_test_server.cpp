// Plays the data system's DDE server for the tests: serves one service and topic and answers the
// acquisition-status item with a text from the command line, or with the contents of a file read again
// at every request, so a test changes the HPLC state from outside. It can also play a server gone wrong:
// one that stops accepting clients, stops reading, or floods its clients with advise data. It reports
// what it does on stdout, one line each ("ready" once it listens), and ends when its standard input or
// its parent goes away.
#include "platform/DdeDirectory.h"
#include "platform/DdeServer.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
std::atomic<bool> stopRequested {false};

void onSignal(int)
{
    stopRequested = true;
}

void say(const QString& line)
{
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// True when the standard input reached its end: whoever started us is gone.
bool inputClosed()
{
    pollfd p {STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
        return true;
    char buffer[256];
    return ::read(STDIN_FILENO, buffer, sizeof buffer) == 0;
}
}

int main(int argc, char** argv)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    const QCommandLineOption dirOption("dir", "Socket folder (default: the environment's).", "path");
    const QCommandLineOption serviceOption("service", "Service name to serve.", "name");
    const QCommandLineOption topicOption("topic", "Topic to accept.", "name", "CPNOWAIT");
    const QCommandLineOption itemOption("item", "Item to answer.", "name", "ACQSTATUS$");
    const QCommandLineOption textOption("text", "Answer text.", "text");
    const QCommandLineOption fileOption("file", "File whose contents are the answer, read at every request.", "path");
    const QCommandLineOption rawOption("raw", "Send the answer without the terminating zero of 8-bit text.");
    const QCommandLineOption refuseOption("refuse-topic", "Refuse every connect.");
    const QCommandLineOption delayOption("delay-ms", "Wait this long before each answer.", "ms", "0");
    const QCommandLineOption delayCountOption("delay-count", "Delay only the first N answers.", "n", "0");
    const QCommandLineOption dropOption("drop-after", "Close a conversation after N answers.", "n", "0");
    const QCommandLineOption adviseOption("advise", "Send this as advise data after each connect.", "text");
    const QCommandLineOption stopAcceptingOption("stop-accepting",
                                                 "Listen but never accept a client: they wait in the backlog.");
    const QCommandLineOption backlogOption("backlog", "Clients that may wait to be accepted.", "n", "16");
    const QCommandLineOption stopReadingOption("stop-reading",
                                               "Accept and acknowledge the connect, then read nothing more.");
    const QCommandLineOption floodOption("flood",
                                         "Send advise data without pause once a client is connected, and "
                                         "answer no request.");
    parser.addOptions({dirOption, serviceOption, topicOption, itemOption, textOption, fileOption, rawOption,
                       refuseOption, delayOption, delayCountOption, dropOption, adviseOption, stopAcceptingOption,
                       backlogOption, stopReadingOption, floodOption});
    if (!parser.parse(arguments) || !parser.isSet(serviceOption)) {
        say("usage: " + (parser.errorText().isEmpty() ? QString("--service is required") : parser.errorText()));
        return 2;
    }

    const QString topic = parser.value(topicOption);
    const QString item = parser.value(itemOption);
    const bool raw = parser.isSet(rawOption);
    const int delayMs = parser.value(delayOption).toInt();
    const int delayCount = parser.value(delayCountOption).toInt();
    int answered = 0;

    DdeServer::Handlers handlers;
    handlers.acceptTopic = [&](const QString& asked) {
        return !parser.isSet(refuseOption) && asked.compare(topic, Qt::CaseInsensitive) == 0;
    };
    handlers.answer = [&](const QString&, const QString& asked, quint32 format,
                          quint32 transaction) -> std::optional<QByteArray> {
        say(QString("request %1 %2").arg(transaction).arg(asked));
        if (asked.compare(item, Qt::CaseInsensitive) != 0 || format != 1)
            return std::nullopt;
        // The text is taken when the request comes in; a delay only holds the answer back.
        QByteArray text;
        if (parser.isSet(fileOption)) {
            QFile file(parser.value(fileOption));
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            text = file.readAll();
        } else {
            text = parser.value(textOption).toUtf8();
        }
        if (!raw)
            text.append('\0');
        if (delayMs > 0 && (delayCount == 0 || answered < delayCount))
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ++answered;
        return text;
    };
    handlers.event = say;

    const DdeDirectory directory =
        parser.isSet(dirOption) ? DdeDirectory(parser.value(dirOption)) : DdeDirectory::fromEnvironment();
    DdeServer server(directory, handlers);
    server.dropAfterAnswers = parser.value(dropOption).toInt();
    server.adviseData = parser.value(adviseOption).toUtf8();
    server.backlog = parser.value(backlogOption).toInt();
    server.accepting = !parser.isSet(stopAcceptingOption);
    server.readingAfterConnect = !parser.isSet(stopReadingOption);
    if (parser.isSet(floodOption))
        server.floodData = parser.isSet(textOption) ? parser.value(textOption).toUtf8() : QByteArray("RUN");
    QString problem;
    if (!server.listen(parser.value(serviceOption), problem)) {
        say("error " + problem);
        return 1;
    }
    say("ready");
    while (!stopRequested && !inputClosed())
        server.serveOnce(100);
    server.close();
    return 0;
}
