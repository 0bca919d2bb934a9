// Environment variables set or removed for one test and put back as they were when it ends, so a test
// that reads the environment leaves none of its values to the tests after it.
#pragma once

#include <QByteArray>

#include <map>
#include <optional>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }

    // A null value removes the variable.
    void set(const char* name, const char* value)
    {
        save(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    void unset(const char* name) { set(name, nullptr); }

private:
    void save(const char* name)
    {
        // Only the value from before the first change goes back.
        if (!saved.count(name))
            saved.emplace(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }

    std::map<QByteArray, std::optional<QByteArray>> saved; // nullopt: was not set
};
