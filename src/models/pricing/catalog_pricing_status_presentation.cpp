/*
 * Turns a build snapshot and the current time into the texts, localization keys and buttons of the
 * status display. The functions keep no state: the caller passes the same snapshot to each and
 * asks again as time passes. The progress texts share one total, and the countdown text builds on
 * the rounded seconds, so the rules for both sit in one place.
 */
#include "models/pricing/catalog_pricing_status_presentation.h"

#include "foundation/localization/l10n.h"
#include "foundation/localization/localized_format.h"
#include "foundation/time/date_display_format.h"

#include <algorithm>
#include <cmath>

namespace tessavane::CatalogPricingStatusPresentation {

// The stored counts need not agree. With 100 eligible, 90 completed and 20 remaining the total is
// 110, so progress cannot read beyond its own total.
std::int64_t shownTotal(const CatalogPriceBuildRecord& record)
{
    return std::max({record.totalEligible, record.completedCount + record.remainingCount, record.completedCount});
}

std::optional<std::int64_t> nextUpdateSeconds(const std::optional<Timestamp>& nextAllowedAt, Timestamp now)
{
    if (!nextAllowedAt) {
        return std::nullopt;
    }
    // The ticks are nanoseconds, hence the division by 1e9.
    const double seconds = static_cast<double>((*nextAllowedAt - now).count()) / 1e9;
    const auto rounded = static_cast<std::int64_t>(std::round(seconds));
    // Tested after rounding: 0.5 s becomes 1 and is shown, 0.4 s becomes 0 and is not. A time
    // already past gives zero or less and ends here too.
    if (rounded < 1) {
        return std::nullopt;
    }
    return rounded;
}

std::string_view statusKey(CatalogPriceBuildStatus status)
{
    switch (status) {
    case CatalogPriceBuildStatus::idle:
        return "pricing.build.status_idle";
    case CatalogPriceBuildStatus::running:
        return "pricing.build.status_running";
    case CatalogPriceBuildStatus::paused:
        return "pricing.build.status_paused";
    case CatalogPriceBuildStatus::completed:
        return "pricing.build.status_completed";
    case CatalogPriceBuildStatus::stopped:
        return "pricing.build.status_stopped";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that check for it can warn when a new status lacks a case.
    return "pricing.build.status_idle";
}

// `showsStart` matters only while idle or completed; a stopped build offers resume whatever its
// value. Callers must cope with an empty list.
std::vector<CatalogPriceBuildControl> controls(CatalogPriceBuildStatus status, bool showsStart)
{
    switch (status) {
    case CatalogPriceBuildStatus::idle:
    case CatalogPriceBuildStatus::completed:
        if (showsStart) {
            return {CatalogPriceBuildControl::start};
        }
        return {};
    case CatalogPriceBuildStatus::running:
        return {CatalogPriceBuildControl::pause, CatalogPriceBuildControl::stop};
    case CatalogPriceBuildStatus::paused:
        return {CatalogPriceBuildControl::resume, CatalogPriceBuildControl::stop};
    case CatalogPriceBuildStatus::stopped:
        return {CatalogPriceBuildControl::resume};
    }
    return {};
}

// These texts are fixed and not localized, unlike the labels behind titleKey, so they stay the
// same in every language.
std::string_view identifier(CatalogPriceBuildControl control)
{
    switch (control) {
    case CatalogPriceBuildControl::start:
        return "catalog-price-build-start";
    case CatalogPriceBuildControl::pause:
        return "catalog-price-build-pause";
    case CatalogPriceBuildControl::resume:
        return "catalog-price-build-resume";
    case CatalogPriceBuildControl::stop:
        return "catalog-price-build-stop";
    }
    return "catalog-price-build-start";
}

std::string_view titleKey(CatalogPriceBuildControl control)
{
    switch (control) {
    case CatalogPriceBuildControl::start:
        return "pricing.build.start";
    case CatalogPriceBuildControl::pause:
        return "pricing.build.pause";
    case CatalogPriceBuildControl::resume:
        return "pricing.build.resume";
    case CatalogPriceBuildControl::stop:
        return "pricing.build.stop";
    }
    return "pricing.build.start";
}

// No list from controls holds both start and resume, so at most one button of a status is
// prominent.
bool isProminent(CatalogPriceBuildControl control)
{
    return control == CatalogPriceBuildControl::start || control == CatalogPriceBuildControl::resume;
}

std::string progressText(const CatalogPriceBuildRecord& record)
{
    return formatLocalizedInteger(record.completedCount) + " / " + formatLocalizedInteger(shownTotal(record));
}

std::string processedOfTotalText(const CatalogPriceBuildRecord& record)
{
    // The arguments fill the placeholders in order: completed first, then the total.
    return L10n::resolved("pricing.build.processed_of_total", "%lld of %lld processed",
                          {record.completedCount, shownTotal(record)});
}

std::string remainingText(const CatalogPriceBuildRecord& record)
{
    return L10n::resolved("pricing.build.remaining_count", "%lld remaining", {record.remainingCount});
}

std::optional<std::string> nextUpdateText(const CatalogPriceBuildSnapshot& snapshot, Timestamp now)
{
    if (snapshot.record.status != CatalogPriceBuildStatus::running) {
        return std::nullopt;
    }
    // Counts down to the snapshot's own time only; the record's nextAllowedAt is not a fallback
    // here, as it is in catalogPriceBuildWait.
    const auto seconds = nextUpdateSeconds(snapshot.nextAllowedAt, now);
    if (!seconds) {
        return std::nullopt;
    }
    // Minutes are not carried into hours: 3725 seconds give 62 and 5.
    return L10n::resolved("pricing.build.next_update", "Next update in %lldm %llds", {*seconds / 60, *seconds % 60});
}

bool showsProgressLines(CatalogPriceBuildStatus status)
{
    return status == CatalogPriceBuildStatus::running || status == CatalogPriceBuildStatus::paused;
}

std::string lastUpdatedText(const CatalogPriceBuildSnapshot& snapshot)
{
    // The coverage's time wins whenever it is present, even if the record's is later.
    const auto& updated =
        snapshot.coverage.lastPriceUpdateAt ? snapshot.coverage.lastPriceUpdateAt : snapshot.record.lastPriceUpdateAt;
    if (!updated) {
        return L10n::text("dashboard.never_updated");
    }
    return DateDisplayFormat::abbreviatedDateShortTime(*updated);
}

} // namespace tessavane::CatalogPricingStatusPresentation
