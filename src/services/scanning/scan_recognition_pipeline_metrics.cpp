/*
 * Formats elapsed steady-clock time as a log line and writes it to one shared logger.
 */
#include "services/scanning/scan_recognition_pipeline_metrics.h"

#include <fmt/format.h>

namespace tessavane::ScanRecognitionPipelineMetrics {

AppLogger& log()
{
    // Built on the first call; the language makes that initialisation safe when threads race.
    static AppLogger logger(AppLogCategory::recognition);
    return logger;
}

std::string timingLine(std::string_view stretch, std::chrono::nanoseconds elapsed, const std::optional<ScanID>& scanID)
{
    const double milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
    auto line = fmt::format("[ScanTiming] {}={:.1f}ms", stretch, milliseconds);
    if (scanID) {
        // An id shorter than eight characters is used whole. Without an id the suffix is left out.
        line += " scan=" + scanID->rawValue().substr(0, 8);
    }
    return line;
}

void interval(std::string_view stretch, Clock::time_point start, const std::optional<ScanID>& scanID)
{
    log().info(timingLine(stretch, Clock::now() - start, scanID));
}

} // namespace tessavane::ScanRecognitionPipelineMetrics
