#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// One "[ScanTiming] " log line per timed stretch of a scan's recognition ("catalog-lookup=1234.6ms scan=3f2a9c1e").
// Instants come from the steady clock. Safe from any thread; nothing is stored or shown.
namespace ScanRecognitionPipelineMetrics {

using Clock = std::chrono::steady_clock;

// The recognition logger, for callers that write lines of the same family.
AppLogger& log();

// The line for a stretch of `elapsed`: milliseconds with one decimal, then the first 8 characters of the scan id.
std::string timingLine(std::string_view stretch, std::chrono::nanoseconds elapsed, const std::optional<ScanID>& scanID);

// Logs the stretch from `start` until now at info level.
void interval(std::string_view stretch, Clock::time_point start, const std::optional<ScanID>& scanID);

} // namespace ScanRecognitionPipelineMetrics

} // namespace tessavane
