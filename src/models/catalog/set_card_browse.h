#pragma once

#include "models/catalog/catalog_card.h"
#include "models/collection/missing_card_scope.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Sort key of a set's card list. Cards lacking the value sorted on go last in either direction; ties fall back to
// set order ascending, then card id.
enum class SetCardSort {
    // Collector number order: its leading integer, then its text, then the card id.
    setOrder,
    name,
    hp,
    foilType,
    rarity,
};

inline constexpr SetCardSort allSetCardSorts[] = {SetCardSort::setOrder, SetCardSort::name, SetCardSort::hp,
                                                  SetCardSort::foilType, SetCardSort::rarity};

std::string_view toString(SetCardSort sort);
// Unknown text reads as no sort.
std::optional<SetCardSort> setCardSortFromString(std::string_view text);

// What a set's page asks the set card browse engine for.
struct SetCardBrowseRequest {
    // As typed; trimmed before use.
    std::string text;
    MissingCardScope ownership = MissingCardScope::all;
    // Id of the selected type category; absent for all types.
    std::optional<std::string> typeID;
    SetCardSort sort = SetCardSort::setOrder;
    bool ascending = true;

    friend bool operator==(const SetCardBrowseRequest&, const SetCardBrowseRequest&) = default;
};

// One card type the list can be narrowed to.
struct SetCardTypeCategory {
    std::string id;
    std::string name;
    std::int64_t sortOrder = 0;

    friend bool operator==(const SetCardTypeCategory&, const SetCardTypeCategory&) = default;
};

struct SetCardTypeCount {
    SetCardTypeCategory category;
    // Cards of the category among the searched cards.
    std::int64_t count = 0;

    friend bool operator==(const SetCardTypeCount&, const SetCardTypeCount&) = default;
};

struct SetCardSection {
    SetCardTypeCategory category;
    // In display order.
    std::vector<CatalogCardSummary> cards;

    friend bool operator==(const SetCardSection&, const SetCardSection&) = default;
};

// The engine's answer for one request.
struct SetCardBrowseSnapshot {
    // The visible cards in display order.
    std::vector<CatalogCardSummary> cards;
    // Empty while a type is selected.
    std::vector<SetCardSection> sections;
    // In category order, counted before the type filter.
    std::vector<SetCardTypeCount> typeCounts;
    // The category the request's typeID names, when it is known.
    std::optional<SetCardTypeCategory> selectedType;
    std::int64_t visibleCount = 0;
    // After the ownership filter and the search, before the type filter.
    std::int64_t searchCount = 0;
    // The set's cards before any filter.
    std::int64_t setCount = 0;

    friend bool operator==(const SetCardBrowseSnapshot&, const SetCardBrowseSnapshot&) = default;
};

} // namespace tessavane
