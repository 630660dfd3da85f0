#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// What a stored artwork file turned out to be; checksum and size are present exactly when it is valid.
struct ArtworkValidationResult {
    enum class Status { valid, missing, corrupt };

    Status status = Status::missing;
    // Lower-case hexadecimal SHA-256 of the file's bytes.
    std::optional<std::string> checksum;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;

    friend bool operator==(const ArtworkValidationResult&, const ArtworkValidationResult&) = default;
};

} // namespace tessavane
