#pragma once

#include <stdexcept>
#include <string>

namespace tessavane {

// A received record that cannot be written as it stands (it points at something missing here); the batch apply
// leaves it out and goes on with the rest. The text is the reason told to the sender.
class RecordSetAside : public std::runtime_error {
public:
    explicit RecordSetAside(const std::string& reason)
        : std::runtime_error(reason)
    {
    }
};

} // namespace tessavane
