#pragma once

#include "models/pricing/catalog_price_build_snapshot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The buttons that steer the catalog price build.
enum class CatalogPriceBuildControl {
    start,
    pause,
    resume,
    stop,
};

// What the catalog price-build status shows of one snapshot at one moment: pure, computed at every rendering.
namespace CatalogPricingStatusPresentation {

// The larger of the eligible total and completed plus remaining, never below the completed count.
std::int64_t shownTotal(const CatalogPriceBuildRecord& record);
// Whole seconds to the next allowed start, halves rounded away from zero; none without a time or below 1 second.
std::optional<std::int64_t> nextUpdateSeconds(const std::optional<Timestamp>& nextAllowedAt, Timestamp now);
// The localization key of the status word.
std::string_view statusKey(CatalogPriceBuildStatus status);
// The buttons for the status, in order: start (only when offered) while idle or completed, pause and stop while
// running, resume and stop while paused, resume while stopped.
std::vector<CatalogPriceBuildControl> controls(CatalogPriceBuildStatus status, bool showsStart);
// The automation identifier and the label key of a button.
std::string_view identifier(CatalogPriceBuildControl control);
std::string_view titleKey(CatalogPriceBuildControl control);
// Start and resume are the prominent ones.
bool isProminent(CatalogPriceBuildControl control);

// "90 / 110": completed and shown total in the locale's integer format.
std::string progressText(const CatalogPriceBuildRecord& record);
// "90 of 110 processed".
std::string processedOfTotalText(const CatalogPriceBuildRecord& record);
// "20 remaining".
std::string remainingText(const CatalogPriceBuildRecord& record);
// "Next update in 62m 5s", only while running and a next update is a second or more away.
std::optional<std::string> nextUpdateText(const CatalogPriceBuildSnapshot& snapshot, Timestamp now);
// The progress lines show only while the build runs or is paused.
bool showsProgressLines(CatalogPriceBuildStatus status);
// The coverage's last price update, else the record's, as abbreviated date with short time; else "never updated".
std::string lastUpdatedText(const CatalogPriceBuildSnapshot& snapshot);

} // namespace CatalogPricingStatusPresentation

} // namespace tessavane
