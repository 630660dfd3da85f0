#pragma once

#include <cstdint>
#include <string>

namespace tessavane {

// Byte counts as people read them: the unit adapts to the size (bytes, KB, MB, GB, TB, PB), whole kilobytes,
// one fraction digit for megabytes and two above, trailing zeros dropped, zero spelled "Zero KB", and no exact
// byte count appended. Log lines and screens depend on these exact texts.
namespace ByteCountFormat {

// Units of 1024, for memory sizes.
std::string memory(std::int64_t bytes);
// Units of 1000, for sizes on disk.
std::string file(std::int64_t bytes);

} // namespace ByteCountFormat

} // namespace tessavane
