/*
 * Turns the table changes recorded by the database into the set of cards whose valuation may be
 * out of date, and decides whether updating them singly is worthwhile.
 */
#include "data/stores/pricing/valuation_inputs.h"

#include "data/stores/pricing/pricing_store.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tessavane {

void watchValuationInputs(SQLiteDatabase& database, std::span<const ValuationInput> inputs)
{
    for (const auto& input : inputs) {
        database.watchChanges(std::string(input.table),
                              input.cardColumn ? std::optional<std::string>(*input.cardColumn) : std::nullopt);
    }
}

bool updatesCardByCard(std::size_t changedCards, std::size_t keptCards)
{
    constexpr std::size_t fewChangedCards = 64;
    // With 1000 kept cards the limit is 250; with 100 it is 64, since a quarter would be only 25.
    return changedCards <= std::max(fewChangedCards, keptCards / 4);
}

std::optional<std::unordered_set<CardID>> cardsChangedSince(SQLiteDatabase& database,
                                                            const SQLiteDatabase::ChangeMark& mark)
{
    PricingStore pricing(database);
    if (!pricing.newestObservationsUsable()) {
        return std::nullopt;
    }
    const auto changed = database.changedKeysSince(mark);
    if (!changed) {
        return std::nullopt;
    }
    // From here on an empty set means that no watched change touched a card, unlike nullopt, which
    // means that it cannot be told.
    std::unordered_set<CardID> cards;
    for (const auto& [table, keys] : *changed) {
        if (table == manualValuationsTable) {
            const auto ofItems = pricing.cardsOfItems(std::vector<std::string>(keys.begin(), keys.end()));
            cards.insert(ofItems.begin(), ofItems.end());
            continue;
        }
        for (const auto& card : keys) {
            cards.emplace(card);
        }
    }
    return cards;
}

} // namespace tessavane
