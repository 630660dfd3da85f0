#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>

namespace tessavane {

// A table a valuation of owned copies reads, by the column naming the card (none: a change leaves every card in
// doubt). The manual values name their copy instead, whose card is looked up.
struct ValuationInput {
    std::string_view table;
    std::optional<std::string_view> cardColumn;
};

inline constexpr std::string_view manualValuationsTable = "collection_item_valuations";

// Records the tables' changes from now on (SQLiteDatabase::watchChanges): call it before taking the mark.
void watchValuationInputs(SQLiteDatabase& database, std::span<const ValuationInput> inputs);
// The cards whose valuation the connection's commits since the mark may have changed; none when it cannot be told
// (SQLiteDatabase::changedKeysSince), or when the newest observations are searched rather than kept.
std::optional<std::unordered_set<CardID>> cardsChangedSince(SQLiteDatabase& database,
                                                            const SQLiteDatabase::ChangeMark& mark);
// Whether a valuation kept for `keptCards` cards is brought up to date card by card for `changedCards` of them
// rather than made again: for up to 64 changed cards, so a small collection is too, or up to a quarter of the kept.
bool updatesCardByCard(std::size_t changedCards, std::size_t keptCards);

} // namespace tessavane
