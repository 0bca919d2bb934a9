// Random input reports for fuzzing the dispatcher: half of them carry one of the codes the program
// decodes, so the decoders see random content, the other half any code at all.
#pragma once

#include "instrument/CQuellantAPI.h"

#include <memory>
#include <random>

class RandomReports {
public:
    explicit RandomReports(unsigned seed) : engine(seed) {}

    // A report of its own on the heap, exactly 65 bytes, so a read past it is a fault the address
    // sanitizer reports.
    std::unique_ptr<UsbReport> next()
    {
        auto report = std::make_unique<UsbReport>();
        for (quint8& byte : *report)
            byte = quint8(bytes(engine));
        if (coin(engine))
            (*report)[1] = quint8(knownCode(engine));
        return report;
    }

    // Feeds `count` reports to the model as the link would, sending the queued commands one per report
    // and polling every tenth, so the queue sees the requests the reports provoke.
    void dispatch(CQuellantAPI& model, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (dispatched++ % 10 == 0)
                model.pollInstrument();
            if (!model.link.CommandQueue.isEmpty())
                model.link.CommandQueue.removeFront();
            model.link.bWaitingForResponse = true;
            model.processUSBResponse(*next());
        }
    }

private:
    std::mt19937 engine;
    qint64 dispatched = 0;
    std::uniform_int_distribution<int> bytes {0, 255};
    std::uniform_int_distribution<int> knownCode {0, 40};
    std::bernoulli_distribution coin {0.5};
};
