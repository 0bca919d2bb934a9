// A message-box service that shows its boxes through another one, which a test can change: scripted
// boxes in virtual time, real ones while the program runs on the real timers.
#pragma once

#include "platform/MessageBoxService.h"

class HandOverMessageBoxes : public MessageBoxService {
public:
    explicit HandOverMessageBoxes(MessageBoxService& first) : current(&first) {}

    MbAnswer show(const MessageBoxRequest& request) override { return current->show(request); }
    using MessageBoxService::show;

    void handOver(MessageBoxService& next) { current = &next; }

private:
    MessageBoxService* current;
};
