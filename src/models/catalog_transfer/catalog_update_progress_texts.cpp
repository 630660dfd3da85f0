/*
 * Turns a SyncProgress snapshot into the short texts shown while a catalog update runs. detailText
 * builds on stageText and countText, percentText relies on SyncProgress::overallFraction, and the
 * two time helpers take bare seconds. Nothing here keeps state between calls.
 */
#include "models/catalog_transfer/catalog_update_progress_texts.h"

#include "foundation/localization/l10n.h"
#include "foundation/localization/localizable_resource.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace tessavane::CatalogUpdateProgressTexts {

namespace {

// Picks the finest counter whose total is above zero: cards, then sets, then series. A total of 0
// counts as unknown, so at the cards stage with a card total of 0 and 5 of 20 sets done the pair
// is 5 and 20.
std::optional<std::pair<std::int64_t, std::int64_t>> countPair(const SyncProgress& progress)
{
    const auto& counters = progress.catalog;
    const bool cardStage = progress.stage == SyncStage::hydrate || progress.stage == SyncStage::cards;
    if (cardStage && counters.cardsInSetTotal.value_or(0) > 0) {
        return std::pair(counters.cardsInSetProcessed, *counters.cardsInSetTotal);
    }
    if (counters.setsTotal.value_or(0) > 0) {
        return std::pair(counters.setsCompleted, *counters.setsTotal);
    }
    if (counters.seriesTotal.value_or(0) > 0) {
        return std::pair(counters.seriesCompleted, *counters.seriesTotal);
    }
    return std::nullopt;
}

} // namespace

std::string stageText(const SyncProgress& progress)
{
    if (progress.stageMessage && !progress.stageMessage->empty()) {
        return *progress.stageMessage;
    }
    return title(progress.stage);
}

std::optional<std::string> countText(const SyncProgress& progress)
{
    if (const auto pair = countPair(progress)) {
        return L10n::resolved("catalog_update.cards_progress", "%lld / %lld", {pair->first, pair->second});
    }
    if (progress.catalog.cardsPersisted > 0) {
        return L10n::Welcome::cardsLoaded(progress.catalog.cardsPersisted);
    }
    return std::nullopt;
}

std::optional<std::string> percentText(const SyncProgress& progress)
{
    const auto fraction = progress.overallFraction();
    if (!fraction) {
        return std::nullopt;
    }
    // Rounding comes before the cast, which would only cut off the decimals: 0.678 becomes 67.8
    // and then 68, not 67.
    return L10n::resolved("catalog_update.percent", "%lld%%", {static_cast<std::int64_t>(std::round(*fraction * 100))});
}

std::string elapsedText(double seconds)
{
    // Rounding to whole seconds before splitting carries into the larger units: 3599.6 becomes
    // 3600 and reads "1:00:00", never "59:60".
    const auto total = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::round(seconds)));
    const auto hours = total / 3600;
    const auto minutes = (total - hours * 3600) / 60;
    const auto rest = total % 60;
    char buffer[64];
    if (total < 3600) {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(minutes),
                      static_cast<long long>(rest));
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(rest));
    }
    return buffer;
}

std::string detailText(const SyncProgress& progress)
{
    std::vector<std::string> parts{stageText(progress)};
    if (auto count = countText(progress)) {
        parts.push_back(std::move(*count));
    }
    if (progress.isStalled) {
        parts.push_back(LocalizableResource{"catalog_update.stalled"}.resolve());
    }
    std::string joined;
    for (const auto& part : parts) {
        // The separator depends on the text so far, so an empty first part leaves no leading dot.
        joined += joined.empty() ? part : " \u00B7 " + part;
    }
    return joined;
}

std::int64_t roundedMinutes(double seconds)
{
    // 90 seconds are 1.5 minutes and give 2, while 89 give 1. Unlike in elapsedText, negative
    // input stays negative.
    return static_cast<std::int64_t>(std::round(seconds / 60));
}

} // namespace tessavane::CatalogUpdateProgressTexts
