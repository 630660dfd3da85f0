#pragma once

#include "models/recognition/energy_symbol_inspection.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

namespace TypeSymbolInspection {

// The inspection images' JPEG quality.
inline constexpr double jpegQuality = 0.92;

// `values` (size² of them, 0...1, rows from the top) as a grey JPEG: byte = ⌊v × 255⌋ clamped. None when the
// count does not match or encoding fails.
std::optional<std::vector<std::uint8_t>> grayJPEG(const std::vector<double>& values, int size);

} // namespace TypeSymbolInspection

} // namespace tessavane
