#pragma once

#include "models/catalog_transfer/sync_progress.h"

#include <optional>
#include <string>

namespace tessavane::CatalogUpdateProgressTexts {

// The stage message when there is one, else the stage's title.
std::string stageText(const SyncProgress& progress);
// Cards of the current set during the card stages, else sets, else series, as "done / total"; else the cards
// loaded so far; none before anything is counted.
std::optional<std::string> countText(const SyncProgress& progress);
// The overall fraction as a whole percent, halves away from zero; none while it cannot be estimated.
std::optional<std::string> percentText(const SyncProgress& progress);
// "m:ss" below an hour, "h:mm:ss" from then on; negative counts as 0.
std::string elapsedText(double seconds);
// The stage, the count and the stall word, joined with " · ": the detail of the progress banner.
std::string detailText(const SyncProgress& progress);
// Seconds as whole minutes, halves away from zero.
std::int64_t roundedMinutes(double seconds);

} // namespace tessavane::CatalogUpdateProgressTexts
