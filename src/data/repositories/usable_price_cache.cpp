#include "data/repositories/usable_price_cache.h"

#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/valuation_inputs.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// The tables a copy's usable price reads; a set override moves a copy's series, which its row joins.
constexpr std::array<ValuationInput, 8> priceInputs{{
    {"collection_items", "card_id"},
    {manualValuationsTable, "collection_item_id"},
    {"card_variants", "card_id"},
    {"cards", "id"},
    {"price_snapshot_newest", "card_id"},
    {"sets", std::nullopt},
    {"series", std::nullopt},
    {"set_overrides", std::nullopt},
}};

} // namespace

UsablePriceCache::UsablePriceCache(SQLiteDatabase& database, Clock clock)
    : m_database(database)
    , m_clock(std::move(clock))
{
}

std::shared_ptr<const UsableCurrentPrices> UsablePriceCache::prices(const std::string& currency,
                                                                    const std::vector<CurrencyRate>& rates,
                                                                    CollectionUsablePriceValuator& valuator)
{
    const auto access = m_database.exclusiveAccess();
    std::lock_guard lock(m_mutex);
    // Before the mark, so every change after it is recorded.
    watchInputs();
    const auto mark = m_database.changeMark();
    Key key{currency, rates};
    if (!mark) {
        // Inside a transaction, whose work may yet roll back: nothing is kept.
        m_kept.reset();
        Kept made{.key = std::move(key)};
        valueEveryCopy(made, valuator);
        return made.prices;
    }
    if (m_kept && m_kept->key == key && now() - m_kept->madeAt < lifetime) {
        if (m_kept->mark == *mark) {
            m_last = {.everyCopy = false, .cards = 0};
            return m_kept->prices;
        }
        auto kept = std::exchange(m_kept, std::nullopt);
        if (valueChangedCards(*kept, valuator)) {
            kept->mark = *mark;
            m_kept = std::move(kept);
            return m_kept->prices;
        }
    }
    // Outlived or made for other content, currency or rates: let it go before the new valuation adds its own.
    m_kept.reset();
    Kept made{.key = std::move(key), .mark = *mark, .madeAt = now()};
    valueEveryCopy(made, valuator);
    m_kept = std::move(made);
    return m_kept->prices;
}

void UsablePriceCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_kept.reset();
}

UsablePriceCache::Valuation UsablePriceCache::lastValuation() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

void UsablePriceCache::watchInputs()
{
    watchValuationInputs(m_database, priceInputs);
}

void UsablePriceCache::valueEveryCopy(Kept& kept, CollectionUsablePriceValuator& valuator)
{
    auto prices = std::make_shared<UsableCurrentPrices>();
    // Every copy at most, so the map is not rehashed as it fills.
    prices->reserve(
        static_cast<std::size_t>(std::max<std::int64_t>(0, CollectionStore(m_database).collectionItemCount())));
    kept.copiesOfCards.clear();
    valuator.visitUsableCurrentPrices(
        kept.key.currency, kept.key.rates, std::nullopt,
        [&](const CardID& card, const CollectionItemID& item, const UsableCurrentPrice& price) {
            (*prices)[item] = price;
            kept.copiesOfCards[card].push_back(item);
        });
    m_last = {.everyCopy = true, .cards = kept.copiesOfCards.size()};
    kept.prices = std::move(prices);
}

bool UsablePriceCache::valueChangedCards(Kept& kept, CollectionUsablePriceValuator& valuator)
{
    const auto changed = cardsChangedSince(m_database, kept.mark);
    if (!changed) {
        return false;
    }
    const std::vector<CardID> cards(changed->begin(), changed->end());
    if (!updatesCardByCard(cards.size(), kept.copiesOfCards.size())) {
        return false;
    }
    m_last = {.everyCopy = false, .cards = cards.size()};
    if (cards.empty()) {
        // Only tables no price reads changed.
        return true;
    }
    // A browse still holding the prices handed out before the write keeps them as they were: the update goes to a
    // copy of them then.
    auto prices =
        kept.prices.use_count() == 1 ? std::move(kept.prices) : std::make_shared<UsableCurrentPrices>(*kept.prices);
    for (const auto& card : cards) {
        if (const auto found = kept.copiesOfCards.find(card); found != kept.copiesOfCards.end()) {
            for (const auto& item : found->second) {
                prices->erase(item);
            }
            kept.copiesOfCards.erase(found);
        }
    }
    valuator.visitUsableCurrentPrices(
        kept.key.currency, kept.key.rates, cards,
        [&](const CardID& card, const CollectionItemID& item, const UsableCurrentPrice& price) {
            (*prices)[item] = price;
            kept.copiesOfCards[card].push_back(item);
        });
    kept.prices = std::move(prices);
    return true;
}

std::chrono::steady_clock::time_point UsablePriceCache::now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

} // namespace tessavane
