/*
 * Writes the client's messages through one shared logger and formats numbers and durations for
 * them.
 */
#include "data/providers/tcgdex/client/tcgdex_log.h"

#include "foundation/logging/app_logger.h"

#include <fmt/format.h>

namespace tessavane::TCGdexLog {
namespace {

// Built on first use; initialisation of a local static is thread-safe, so concurrent first calls
// share one instance.
const AppLogger& logger()
{
    static const AppLogger instance(std::string(subsystem), AppLogCategory::network);
    return instance;
}

} // namespace

void info(std::string_view message)
{
    logger().info(message);
}

void notice(std::string_view message)
{
    logger().notice(message);
}

void error(std::string_view message)
{
    logger().error(message);
}

std::string decimalText(double value)
{
    auto text = fmt::format("{}", value);
    // The "n" also matches "nan" and "inf", which must not get ".0"; the "e" spares "1e+20".
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string durationText(CatalogDuration duration)
{
    return decimalText(catalogSeconds(duration)) + " seconds";
}

std::string elapsedText(double seconds)
{
    return fmt::format("{:.3f}s", seconds);
}

} // namespace tessavane::TCGdexLog
