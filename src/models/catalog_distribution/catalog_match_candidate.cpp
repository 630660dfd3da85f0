/*
 * Classifies stored decision texts by exact, case-sensitive comparison; the open ones are a subset
 * of the known ones, and an empty text is neither.
 */
#include "models/catalog_distribution/catalog_match_candidate.h"

namespace tessavane::CatalogMatchDecision {

bool isKnown(std::string_view decision)
{
    return decision == pending || decision == ambiguous || decision == deferred || decision == skipped ||
           decision == replaced;
}

bool isOpen(std::string_view decision)
{
    return decision == pending || decision == deferred || decision == ambiguous;
}

} // namespace tessavane::CatalogMatchDecision
