#pragma once

#include "models/catalog_distribution/catalog_release_phase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// What the catalog setup screen shows and does for a release phase: title, message, the percentage under the
// bar, the failure message of every release failure, and four questions about a phase. Pure; texts come from the
// strings table with their English defaults, in the current locale.
namespace CatalogSetupPresentation {

std::string title(const CatalogReleasePhase& phase);
std::string message(const CatalogReleasePhase& phase);
std::string failureMessage(const CatalogReleaseFailure& failure);
// The whole percentage 0 to 99; none without a positive total, for a negative count, or once received reaches
// the total, so a finished count never shows 100.
std::optional<std::int64_t> percentLabel(std::int64_t received, std::optional<std::int64_t> total);
// The message of the downloading phase: "X downloaded", "X of Y" with the percentage on a second line, or "X of Y"
// once received reaches the total.
std::string byteSummary(std::int64_t received, std::optional<std::int64_t> total);

bool isTransfer(const CatalogReleasePhase& phase);
bool isReady(const CatalogReleasePhase& phase);
bool isFailure(const CatalogReleasePhase& phase);
// Never when direct download is not allowed.
bool shouldAutoDownload(const CatalogReleasePhase& phase, bool allowsDirectDownload);

} // namespace CatalogSetupPresentation

} // namespace tessavane
