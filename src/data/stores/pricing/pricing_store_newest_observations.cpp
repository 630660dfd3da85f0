/*
 * Keeps the price_snapshot_newest table in step with the stored price observations, by rewriting
 * it whole, walking it in ranges of cards, or redoing named cards. These three paths forget rows
 * before refreshing them, inside a transaction, so a failure leaves the earlier rows standing. The
 * usable and current checks tell other methods whether the table may be read or has to be rebuilt.
 * A stepped rebuild begins with beginNewestObservationRebuildUnlessCurrent and then repeats
 * rebuildNewestObservationsStep until it returns nothing.
 */
#include "data/database/statement_values.h"
#include "data/stores/pricing/newest_observation_sql.h"
#include "data/stores/pricing/pricing_store.h"

#include <algorithm>

namespace tessavane {

bool PricingStore::newestObservationsUsable()
{
    return m_db.scalarInt(NewestObservationSQL::usable()) != 0;
}

bool PricingStore::newestObservationsCurrent()
{
    return m_db.scalarInt(NewestObservationSQL::current()) != 0;
}

bool PricingStore::beginNewestObservationRebuildUnlessCurrent()
{
    const auto lock = m_db.exclusiveAccess();
    if (newestObservationsCurrent()) {
        return false;
    }
    m_db.run(NewestObservationSQL::markRebuilding());
    return true;
}

std::optional<std::string> PricingStore::rebuildNewestObservationsStep(const std::string& afterCard,
                                                                       std::int64_t cardCount)
{
    return m_db.transaction([&]() -> std::optional<std::string> {
        // The last card of a batch is the cursor for the next call: after c2, a batch of c3 and c4
        // redoes the range bound as (c2, c4) and returns c4. A count below 1 is raised to 1,
        // because an empty batch means the walk is over and would stamp the table too early.
        const auto cards = m_db.query(NewestObservationSQL::nextCardsAfter(),
                                      bindValues(afterCard, std::max<std::int64_t>(cardCount, 1)),
                                      [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        if (cards.empty()) {
            m_db.run(NewestObservationSQL::forgetCardsAfter(), bindValues(afterCard));
            m_db.run(NewestObservationSQL::stampExactly());
            return std::nullopt;
        }
        const auto bindRange = bindValues(afterCard, cards.back());
        m_db.run(NewestObservationSQL::forgetCardRange(), bindRange);
        m_db.run(NewestObservationSQL::refreshCardRange(), bindRange);
        return cards.back();
    });
}

void PricingStore::rebuildNewestObservations()
{
    m_db.transaction([&] {
        m_db.run(NewestObservationSQL::forgetAll());
        m_db.run(NewestObservationSQL::refreshAll());
        m_db.run(NewestObservationSQL::stampExactly());
    });
}

void PricingStore::realignNewestObservations()
{
    const auto lock = m_db.exclusiveAccess();
    const auto present = m_db.scalarInt(
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'price_snapshot_newest_state';");
    if (present > 0 && !newestObservationsCurrent()) {
        m_log.info("newest price observations rebuilt: they did not describe the stored observations");
        rebuildNewestObservations();
    }
}

void PricingStore::refreshNewestObservations(const std::vector<CardID>& cardIDs, std::int64_t observationChange)
{
    if (cardIDs.empty()) {
        return;
    }
    const SQLiteInList cards(cardIDs);
    m_db.transaction([&] {
        // Asked before the rows change. The named cards are refreshed either way, but a table that
        // was not usable stays unstamped, since a few cards cannot vouch for the rest.
        const bool usable = newestObservationsUsable();
        m_db.run(NewestObservationSQL::forgetCards(), bindValues(cards));
        m_db.run(NewestObservationSQL::refreshCards(), bindValues(cards));
        if (usable) {
            m_db.run(NewestObservationSQL::stampAfterWrite(), bindValues(observationChange));
        }
    });
}

void PricingStore::keepNewestObservation(const CardID& cardID, const std::optional<CardVariantID>& variantID,
                                         const MarketplaceID& marketplaceID)
{
    // Neither opens a transaction nor stamps: insertQuotes does both around it.
    m_db.run(
        NewestObservationSQL::refreshKey(),
        bindValues(cardID.rawValue(), variantID ? variantID->rawValue() : std::string(), marketplaceID.rawValue()));
}

void PricingStore::stampNewestObservationsAfterAdding(std::int64_t added)
{
    m_db.run(NewestObservationSQL::stampAfterWrite(), bindValues(added));
}

std::int64_t PricingStore::keptNewestRowCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM price_snapshot_newest;");
}

} // namespace tessavane
