#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavane::ProcessMemoryFootprint {

struct Sample {
    // Private anonymous memory, resident or swapped out: what the process itself costs the system.
    std::int64_t physicalFootprintBytes = 0;
    std::int64_t residentBytes = 0;
    std::int64_t virtualBytes = 0;
    // Swapped-out memory, which zswap and zram keep compressed.
    std::int64_t compressedBytes = 0;

    friend bool operator==(const Sample&, const Sample&) = default;
};

// One reading of the own process, or none when the kernel's figures cannot be read.
std::optional<Sample> sample();

// Reads a /proc/<pid>/status text; none when VmSize, VmRSS or RssAnon is missing or unreadable.
std::optional<Sample> parseStatus(std::string_view status);

} // namespace tessavane::ProcessMemoryFootprint
