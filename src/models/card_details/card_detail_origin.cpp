/*
 * Keeps the name and the back button's key of each details-page origin in one table. Lookups by
 * origin and by text both scan that table, so a name that toString returns parses back to the same
 * origin.
 */
#include "models/card_details/card_detail_origin.h"

#include <string>

namespace tessavane {

namespace {

struct OriginRow {
    CardDetailOrigin origin;
    std::string_view name;
    std::string_view backTitleKey;
};

// A new origin needs a row here as well as an entry in the header's array; without the row it
// would take the name and title of home.
constexpr OriginRow rows[] = {
    {CardDetailOrigin::home, "home", "desktop.back_to_home"},
    {CardDetailOrigin::collection, "collection", "desktop.back_to_collection"},
    {CardDetailOrigin::sets, "sets", "desktop.back_to_sets"},
    {CardDetailOrigin::storage, "storage", "desktop.back_to_storage"},
    {CardDetailOrigin::pricing, "pricing", "desktop.back_to_pricing"},
    {CardDetailOrigin::wishlist, "wishlist", "desktop.back_to_wishlist"},
    {CardDetailOrigin::scanImport, "scanImport", "desktop.back_to_scan_import"},
    {CardDetailOrigin::audit, "audit", "desktop.back_to_audit"},
    {CardDetailOrigin::catalog, "catalog", "desktop.back_to_catalog"},
    {CardDetailOrigin::analytics, "analytics", "desktop.back_to_analytics"},
    {CardDetailOrigin::decks, "decks", "desktop.back_to_decks"},
    {CardDetailOrigin::evolutions, "evolutions", "desktop.back_to_evolutions"},
};

const OriginRow& row(CardDetailOrigin origin)
{
    for (const auto& candidate : rows) {
        if (candidate.origin == origin) {
            return candidate;
        }
    }
    // An origin without a row gets the first one, so home has to stay at the top.
    return rows[0];
}

} // namespace

std::string_view toString(CardDetailOrigin origin)
{
    return row(origin).name;
}

std::optional<CardDetailOrigin> cardDetailOriginFromString(std::string_view text)
{
    for (const auto& candidate : rows) {
        // Exact comparison: "scanImport" matches, "scanimport" does not.
        if (candidate.name == text) {
            return candidate.origin;
        }
    }
    return std::nullopt;
}

std::string_view backTitleKey(CardDetailOrigin origin)
{
    return row(origin).backTitleKey;
}

LocalizableResource backTitle(CardDetailOrigin origin)
{
    // Only the key is stored, in a string of its own; no translation is looked up here.
    return LocalizableResource{std::string(backTitleKey(origin))};
}

} // namespace tessavane
