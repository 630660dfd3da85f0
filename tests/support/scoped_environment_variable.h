#pragma once

#include "foundation/storage/storage_root.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace tessavane::testing {

// Sets or removes one environment variable and restores the earlier value when it goes away.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value)
        : m_name(std::move(name))
    {
        if (const char* previous = std::getenv(m_name.c_str())) {
            m_previous = previous;
        }
        apply(value);
    }
    ~ScopedEnvironmentVariable() { apply(m_previous); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    void apply(const std::optional<std::string>& value)
    {
        if (value) {
            setenv(m_name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

    std::string m_name;
    std::optional<std::string> m_previous;
};

// Marks the process as a test host (StorageRoot::isTestHost) while it lives.
class ScopedTestHost {
public:
    ScopedTestHost()
        : m_marker(StorageRoot::testHostVariable, "")
    {
    }

private:
    ScopedEnvironmentVariable m_marker;
};

} // namespace tessavane::testing
