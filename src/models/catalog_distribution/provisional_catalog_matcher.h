#pragma once

#include "models/catalog_distribution/catalog_card_identity.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessavane::ProvisionalCatalogMatcher {

// Stored instead of a fingerprint for an ambiguous match.
inline constexpr std::string_view ambiguousFingerprint = "ambiguous";

// The one official card the provisional card stands for. A usable stable provider identifier decides alone;
// otherwise title, set and collector number must agree, and series and category where the provisional side knows
// them. Two qualifying candidates are always ambiguous, whatever their order.
ProvisionalMatchResult match(const ProvisionalCardIdentity& provisional,
                             const std::vector<OfficialCardIdentity>& candidates);

// The official identity's folded title, set, series, number, category and provider identifier, joined by U+001F, so
// that a later change of any of them is noticed. The card identifier and image are left out.
std::string fingerprint(const OfficialCardIdentity& official);

} // namespace tessavane::ProvisionalCatalogMatcher
