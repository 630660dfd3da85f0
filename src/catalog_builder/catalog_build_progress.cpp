/*
 * Turns the counters of a running catalog build into its one-line progress text.
 */
#include "catalog_builder/catalog_build_progress.h"

#include <cmath>
#include <fmt/format.h>

namespace tessavane {
namespace {

std::string durationText(double seconds)
{
    // Rounding comes before the unit is chosen, so 59.6 gives "1m 00s" and not "60s". Negative
    // input counts as 0, and 3725 gives "1h 02m", its 5 seconds dropped.
    const auto whole = static_cast<std::int64_t>(std::llround(std::max(0.0, seconds)));
    if (whole >= 3600) {
        return fmt::format("{}h {:02}m", whole / 3600, whole % 3600 / 60);
    }
    if (whole >= 60) {
        return fmt::format("{}m {:02}s", whole / 60, whole % 60);
    }
    return fmt::format("{}s", whole);
}

} // namespace

std::string CatalogBuildProgress::line() const
{
    auto text = fmt::format("[{}/{}] {} {}: {}/{} cards, {} requests, {} failures", setNumber, setCount, setID, setName,
                            cardsDone, cardsTotal, requests, failures);
    if (secondsLeft) {
        text += ", about " + durationText(*secondsLeft) + " left";
    }
    return text;
}

} // namespace tessavane
