// The command queue.
#include "instrument/CommandQueue.h"

#include <algorithm>

// Stops at the first matching command; an empty queue gives false.
bool CommandQueue::contains(const std::function<bool(const UsbReport&)>& test) const
{
    return std::any_of(commands.begin(), commands.end(), test);
}
