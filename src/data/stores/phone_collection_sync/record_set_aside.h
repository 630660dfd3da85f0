#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace tessavane {

// A received record that cannot be written as it stands (it points at something missing here); the batch apply
// leaves it out and goes on with the rest. The text is the reason told to the sender; the field, when one value is
// the cause, is named to it too.
class RecordSetAside : public std::runtime_error {
public:
    explicit RecordSetAside(const std::string& reason, std::optional<std::string> field = std::nullopt)
        : std::runtime_error(reason)
        , m_field(std::move(field))
    {
    }

    const std::optional<std::string>& field() const { return m_field; }

private:
    std::optional<std::string> m_field;
};

} // namespace tessavane
