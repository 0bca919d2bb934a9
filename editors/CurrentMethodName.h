// The name of the run engine's current method, which the method editor opens on whenever it is shown
// or hidden. The application object implements it.
#pragma once

#include <QString>

class CurrentMethodName {
public:
    virtual ~CurrentMethodName() = default;
    // Empty while the run engine holds no method.
    virtual QString currentMethodName() const = 0;
};
