#pragma once

#include "models/catalog/set_card_browse.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What a set page's card browser shows of the set's cards: the ownership filter, the folded text search, the type
// chips and sections and five sorts. Pure functions over values; they read only the current locale (name order).
namespace SetCardBrowseEngine {

// The one entry point of the set page.
SetCardBrowseSnapshot snapshot(const std::vector<CatalogCardSummary>& cards, const SetCardBrowseRequest& request);

// Stable; ties fall back to set order ascending, then the card id, whatever the direction. Cards lacking the
// sorted value go last in both directions.
std::vector<CatalogCardSummary> sort(std::vector<CatalogCardSummary> cards, SetCardSort sort, bool ascending);

// The categories a card belongs to: its exclusive supertype (trainer, energy), else one per TCG type in the card's
// order, else its other supertype; none for a card without any of them.
std::vector<SetCardTypeCategory> memberships(const CatalogCardSummary& card);

// A card without a rarity (no sort order, no name) after every other; then the effective sort order (a name
// without an order counts as the largest); then the rarity names, case ignored in the user's locale.
std::weak_ordering compareRarity(const CatalogCardSummary& lhs, const CatalogCardSummary& rhs);
// Exactly one of the two lacks the value sorted on; never for set order and name.
bool isMissingTrailing(SetCardSort sort, const CatalogCardSummary& lhs, const CatalogCardSummary& rhs);
// For a pair where exactly one lacks the value: whether `lhs` is the one that has it. True for set order and name.
bool trailingMissingOrder(const CatalogCardSummary& lhs, const CatalogCardSummary& rhs, SetCardSort sort);

std::vector<CatalogCardSummary> applyOwnership(const std::vector<CatalogCardSummary>& cards, MissingCardScope scope);
// An empty query passes every card.
std::vector<CatalogCardSummary> applySearch(const std::vector<CatalogCardSummary>& cards, std::string_view query);
std::optional<SetCardTypeCategory> exclusiveSupertypeCategory(const std::optional<std::string>& supertype);
// Each card counts once in each distinct category it belongs to; in category order.
std::vector<SetCardTypeCount> counts(const std::vector<CatalogCardSummary>& cards);
// Each card in the section of its first membership, keeping the given order inside a section; sections in
// category order. Cards without a membership are left out.
std::vector<SetCardSection> groupedSections(const std::vector<CatalogCardSummary>& cards);
// Sort order, then name (case ignored, user's locale), then id.
bool categoryBefore(const SetCardTypeCategory& lhs, const SetCardTypeCategory& rhs);
// By finish rank: only standard, only holofoil, only reverse holofoil, two or more, none (missing, last).
std::weak_ordering compareFoil(const std::vector<FoilType>& lhs, const std::vector<FoilType>& rhs);
// The value SQLite's CAST(text AS INTEGER) gives: optional sign, then ASCII digits; no digits, or a leading blank,
// give 0. A run past the 64-bit range saturates.
std::int64_t sqliteCastInteger(const std::optional<std::string>& text);

} // namespace SetCardBrowseEngine

} // namespace tessavane
