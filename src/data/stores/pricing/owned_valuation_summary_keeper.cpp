/*
 * Keeps each card's part of the collection's valuation summary, so that a later request values
 * again only the cards whose inputs changed. A request compares the database's change mark and the
 * valuation key with those of the kept parts, then reuses the parts, replaces some of them or
 * rebuilds them all. The answer is the sum of the parts. The mark is stored last, once the parts
 * are complete.
 */
#include "data/stores/pricing/owned_valuation_summary_keeper.h"

#include "data/stores/pricing/pricing_store.h"
#include "data/stores/pricing/valuation_inputs.h"
#include "models/pricing/card_valuation_service.h"
#include "models/pricing/collection_pricing_ledger_builder.h"

#include <array>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace tessavane {
namespace {

// The tables a card's part of the summary reads.
constexpr std::array<ValuationInput, 7> valuationInputs{{
    {"collection_items", "card_id"},
    {manualValuationsTable, "collection_item_id"},
    {"card_variants", "card_id"},
    {"cards", "id"},
    {"price_snapshot_newest", "card_id"},
    {"sets", std::nullopt},
    {"series", std::nullopt},
}};

} // namespace

OwnedValuationSummaryKeeper::OwnedValuationSummaryKeeper(SQLiteDatabase& database)
    : m_database(database)
{
}

CollectionPricingSummary OwnedValuationSummaryKeeper::summary(const OwnedValuationKey& key)
{
    // Database access is taken before the mutex and both are held to the end, so the mark, the
    // parts and the total describe the same state.
    const auto access = m_database.exclusiveAccess();
    std::lock_guard lock(m_mutex);
    // Before the mark, so every change after it is recorded.
    watchInputs();
    const CardValuationService service(key.market, key.currency, key.rates);
    PricingStore pricing(m_database);
    const auto mark = m_database.changeMark();
    if (!mark) {
        // Inside a transaction, whose work may yet roll back: nothing is kept.
        m_last = {};
        // The kept parts and their mark stay untouched, so a later call outside the transaction
        // can still update from them.
        return pricing.ownedValuationSummary(service);
    }
    if (m_mark != mark || m_key != key) {
        // Parts left half made by a failure are never brought up to date from the earlier mark.
        const auto since = std::exchange(m_mark, std::nullopt);
        if (!valueChangedCards(pricing, service, key, since)) {
            valueEveryCard(pricing, service);
        }
        m_key = key;
        m_mark = mark;
    } else {
        m_last = {.everyCard = false, .cards = 0};
    }
    return total(service);
}

OwnedValuationSummaryKeeper::Valuation OwnedValuationSummaryKeeper::lastValuation() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

void OwnedValuationSummaryKeeper::watchInputs()
{
    watchValuationInputs(m_database, valuationInputs);
}

// Returns false, with the parts untouched, when they cannot or should not be updated card by card;
// the caller then values every card.
bool OwnedValuationSummaryKeeper::valueChangedCards(PricingStore& pricing, const CardValuationService& service,
                                                    const OwnedValuationKey& key,
                                                    const std::optional<SQLiteDatabase::ChangeMark>& since)
{
    if (!since || m_key != key) {
        return false;
    }
    const auto cards = cardsChangedSince(m_database, *since);
    if (!cards || !updatesCardByCard(cards->size(), m_parts.size())) {
        return false;
    }
    const std::vector<CardID> changedCards(cards->begin(), cards->end());
    for (const auto& card : changedCards) {
        // keep() adds to a part, so an old one left in place would be counted twice: 5 before and
        // 6 now would give 11. A changed card that gets no new summary simply loses its part.
        m_parts.erase(card);
    }
    pricing.ownedValuationSummaryOfCards(
        service, changedCards,
        [&](const CardID& card, const CollectionPricingSummary& summary) { keep(card, summary); });
    // Counts the changed cards, including those left without a part, whereas valueEveryCard()
    // counts the parts.
    m_last = {.everyCard = false, .cards = changedCards.size()};
    return true;
}

void OwnedValuationSummaryKeeper::valueEveryCard(PricingStore& pricing, const CardValuationService& service)
{
    m_parts.clear();
    pricing.ownedValuationSummaryByCard(
        service, [&](const CardID& card, const CollectionPricingSummary& summary) { keep(card, summary); });
    m_last = {.everyCard = true, .cards = m_parts.size()};
}

void OwnedValuationSummaryKeeper::keep(const CardID& card, const CollectionPricingSummary& summary)
{
    auto& part = m_parts[card];
    // A summary without a value leaves the part's value as it was, so a card with no value at all
    // stays absent instead of becoming zero.
    if (summary.catalogValue) {
        part.value = part.value.value_or(Decimal()) + *summary.catalogValue;
    }
    part.items += summary.ownedItemCount;
    part.copies += summary.ownedCopyCount;
    part.priced += summary.pricedItemCount;
    part.missing += summary.missingItemCount;
}

// Parts hold no currency of their own; they were valued under the same key as this service, so its
// preferred currency applies to them all.
CollectionPricingSummary OwnedValuationSummaryKeeper::total(const CardValuationService& service) const
{
    CollectionPricingLedgerBuilder::SummaryFold total(service);
    for (const auto& [card, part] : m_parts) {
        total.addFolded({.catalogValue = part.value,
                         .currency = service.preferredCurrency(),
                         .ownedItemCount = part.items,
                         .ownedCopyCount = part.copies,
                         .pricedItemCount = part.priced,
                         .missingItemCount = part.missing});
    }
    return total.finish();
}

} // namespace tessavane
