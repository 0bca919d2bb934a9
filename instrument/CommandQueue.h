// The commands waiting to be written to the instrument, oldest first, each a whole 65-byte report.
// The model appends; the USB link writes the front and removes it once the write succeeded.
#pragma once

#include "instrument/UsbReport.h"

#include <deque>
#include <functional>

class CommandQueue {
public:
    void append(const UsbReport& command) { commands.push_back(command); }
    // The oldest command; the queue must not be empty.
    const UsbReport& front() const { return commands.front(); }
    void removeFront() { commands.pop_front(); }
    void clear() { commands.clear(); }

    int count() const { return static_cast<int>(commands.size()); }
    bool isEmpty() const { return commands.empty(); }
    // Whether a waiting command satisfies `test`.
    bool contains(const std::function<bool(const UsbReport&)>& test) const;

    std::deque<UsbReport>::const_iterator begin() const { return commands.begin(); }
    std::deque<UsbReport>::const_iterator end() const { return commands.end(); }

private:
    std::deque<UsbReport> commands;
};
