// The HID backend the program talks to: the simulated instrument when VEXA_INSTRUMENT=simulator, so the
// program runs without the instrument, otherwise the machine's HID devices through hidapi.
#pragma once

#include "platform/Clock.h"
#include "platform/HidBackend.h"

#include <memory>

std::unique_ptr<HidBackend> chooseHidBackend(const Clock& clock);
