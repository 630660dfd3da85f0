/*
 * Reads the owned items with their valuation settings and the newest observations of their cards,
 * and folds the two into summaries of what the collection is worth. Result rows are decoded by
 * column index straight into large row structs that are filled where they are kept. Observations
 * come from the kept newest table while it is usable, with a query over the full observations as
 * the alternative in most paths. Methods that run several dependent statements hold exclusive
 * access over them, so that counts, checks and rows agree. The summaries come in three forms: one
 * total, a share for each card during a full walk, and a separate fold for each named card.
 */
#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/pricing/owned_valuation_fold.h"
#include "data/stores/pricing/owned_valuation_sql.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/money/decimal_money.h"
#include "foundation/time/iso8601.h"
#include "models/collection/collection_item.h"
#include "models/pricing/collection_pricing_ledger_builder.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// Result column positions of OwnedValuationSQL::ownedRows(), read by index: a lookup by name per column costs more than
// the rest of the row.
enum OwnedValuationColumn : int {
    // Values count up from 0 in the order of the SELECT list, so a column added to the SQL must be
    // added here at the same place. The entries from the manual value onward need to stay together
    // and in order: readOwnedValuationSettings is given only the position of the first one. The
    // same holds for the input columns further down.
    ownedItemIDColumn,
    ownedCardIDColumn,
    ownedVariantIDColumn,
    ownedVariantKeyColumn,
    ownedQuantityColumn,
    ownedIsGradedColumn,
    ownedPurchasePriceColumn,
    ownedPurchaseCurrencyColumn,
    ownedCardNameColumn,
    ownedSetIDColumn,
    ownedSetNameColumn,
    ownedSeriesNameColumn,
    ownedCollectorNumberColumn,
    ownedVariantNameColumn,
    ownedPokemonIDColumn,
    ownedPokemonNameColumn,
    ownedProviderCardIDColumn,
    ownedManualValueColumn,
    ownedManualCurrencyColumn,
    ownedValuationSourceColumn,
    ownedValuationModeColumn,
    ownedManualUpdatedAtColumn,
};

// Stored as a binary double; the shortest text that reads back as the same double keeps 0.1 as 0.1.
std::optional<Decimal> ownedPurchasePrice(const SQLiteStatement& row)
{
    return Decimal::fromStoredDouble(pricingColumnDouble(row, ownedPurchasePriceColumn));
}

// Texts are read in place (pricingColumnTextInPlace) and copied once, into their fields.
std::optional<std::string> ownedText(const SQLiteStatement& row, int column)
{
    // The view points into the statement's current row and is good only until the statement moves
    // on, hence the copy before returning.
    const auto text = pricingColumnTextInPlace(row, column);
    return text ? std::optional<std::string>(std::in_place, *text) : std::nullopt;
}

std::string ownedRequiredText(const SQLiteStatement& row, int column)
{
    // A null column reads as empty text, so a caller cannot tell the two apart; columns where that
    // matters use ownedText or ownedOptionalID.
    return std::string(pricingColumnTextInPlace(row, column).value_or(""));
}

template <typename ID> std::optional<ID> ownedOptionalID(const SQLiteStatement& row, int column)
{
    const auto value = pricingColumnTextInPlace(row, column);
    return value ? std::optional<ID>(ID(std::string(*value))) : std::nullopt;
}

void readOwnedValuationRow(const SQLiteStatement& row, OwnedValuationRow& result)
{
    result.itemID = CollectionItemID(ownedRequiredText(row, ownedItemIDColumn));
    result.cardID = CardID(ownedRequiredText(row, ownedCardIDColumn));
    result.variantID = ownedOptionalID<CardVariantID>(row, ownedVariantIDColumn);
    result.variantKey = ownedText(row, ownedVariantKeyColumn);
    // A null quantity counts as one copy and a null graded flag as not graded, so an incompletely
    // stored item still takes part in the valuation.
    result.quantity = pricingColumnInt64(row, ownedQuantityColumn).value_or(1);
    result.isGraded = pricingColumnInt64(row, ownedIsGradedColumn).value_or(0) != 0;
    result.purchasePrice = ownedPurchasePrice(row);
    result.purchaseCurrency = ownedText(row, ownedPurchaseCurrencyColumn);
    result.cardName = ownedRequiredText(row, ownedCardNameColumn);
    result.setID = SetID(ownedRequiredText(row, ownedSetIDColumn));
    result.setName = ownedRequiredText(row, ownedSetNameColumn);
    result.seriesName = ownedRequiredText(row, ownedSeriesNameColumn);
    result.collectorNumber = ownedText(row, ownedCollectorNumberColumn);
    result.variantName = ownedText(row, ownedVariantNameColumn);
    result.pokemonID = ownedOptionalID<PokemonID>(row, ownedPokemonIDColumn);
    result.pokemonName = ownedText(row, ownedPokemonNameColumn);
    result.providerCardID = ownedRequiredText(row, ownedProviderCardIDColumn);
    readOwnedValuationSettings(row, ownedManualValueColumn, result);
}

// Result column positions of OwnedValuationSQL::ownedValuationInputs().
enum OwnedValuationInputColumn : int {
    inputItemIDColumn,
    inputCardIDColumn,
    inputVariantIDColumn,
    inputVariantKeyColumn,
    inputVariantNameColumn,
    inputQuantityColumn,
    inputIsGradedColumn,
    inputPurchasePriceColumn,
    inputPurchaseCurrencyColumn,
    inputManualValueColumn,
    inputManualCurrencyColumn,
    inputValuationSourceColumn,
    inputValuationModeColumn,
    inputManualUpdatedAtColumn,
};

void readOwnedValuationInput(const SQLiteStatement& row, OwnedValuationRow& result)
{
    // Fills only what a valuation needs; the card, set and series names and the provider id keep
    // whatever the struct held before. ownedValuationSummaryOfCards reuses one struct for all its
    // items, so a field read here must be assigned on every call, nulls included, or a value from
    // the previous item would leak into the next.
    result.itemID = CollectionItemID(ownedRequiredText(row, inputItemIDColumn));
    result.cardID = CardID(ownedRequiredText(row, inputCardIDColumn));
    result.variantID = ownedOptionalID<CardVariantID>(row, inputVariantIDColumn);
    result.variantKey = ownedText(row, inputVariantKeyColumn);
    result.variantName = ownedText(row, inputVariantNameColumn);
    result.quantity = pricingColumnInt64(row, inputQuantityColumn).value_or(1);
    result.isGraded = pricingColumnInt64(row, inputIsGradedColumn).value_or(0) != 0;
    result.purchasePrice = Decimal::fromStoredDouble(pricingColumnDouble(row, inputPurchasePriceColumn));
    result.purchaseCurrency = ownedText(row, inputPurchaseCurrencyColumn);
    readOwnedValuationSettings(row, inputManualValueColumn, result);
}

// Reads every row of a statement into snapshots made where they are kept. Snapshots are large: room for up to
// `expected` is made once rather than the list grown and moved row by row.
template <typename Read>
std::vector<PriceSnapshot> readSnapshotRows(SQLiteStatement& statement, Read read, std::int64_t expected)
{
    std::vector<PriceSnapshot> snapshots;
    // The expected number only sizes the first allocation. A negative one is raised to 0, since it
    // would turn into a huge size when cast, and a number that is too low merely lets the list
    // grow.
    snapshots.reserve(static_cast<std::size_t>(std::max<std::int64_t>(expected, 0)));
    while (statement.step()) {
        read(statement, snapshots.emplace_back());
    }
    return snapshots;
}

// What the fold gained since it stood at `before`: one card's part of the summary.
CollectionPricingSummary foldedSince(const CollectionPricingSummary& now, const CollectionPricingSummary& before)
{
    // Starts from a copy of the running state, so a field that is not subtracted below keeps its
    // running value. With 5 items, 3 priced and a value of 14 now, against 3 items, 2 priced and
    // 10 before, the part is 2 items, 1 priced and a value of 4.
    CollectionPricingSummary part = now;
    part.ownedItemCount -= before.ownedItemCount;
    part.ownedCopyCount -= before.ownedCopyCount;
    part.pricedItemCount -= before.pricedItemCount;
    part.missingItemCount -= before.missingItemCount;
    // A card without a priced item gets no value at all rather than zero. A total that is still
    // empty counts as zero in the subtraction, which is what the first priced card meets.
    part.catalogValue =
        part.pricedItemCount > 0
            ? std::optional(now.catalogValue.value_or(Decimal()) - before.catalogValue.value_or(Decimal()))
            : std::nullopt;
    return part;
}

} // namespace

std::vector<UniqueOwnedCard> PricingStore::uniqueOwnedCards()
{
    // DISTINCT covers the variant as well, so a card owned in two variants gives two entries,
    // while several items of the same variant give one. The LEFT JOIN keeps cards without a
    // rarity; an item whose card or set is not found drops out through the inner joins.
    return m_db.query(
        "SELECT DISTINCT c.id, ci.card_variant_id, c.provider_card_id, c.name, st.name, c.collector_number, r.name\n"
        "FROM collection_items ci\n"
        "JOIN cards c ON c.id = ci.card_id\n"
        "JOIN sets st ON st.id = c.set_id\n"
        "LEFT JOIN rarities r ON r.id = c.rarity_id;",
        {}, [](SQLiteStatement& row) {
            UniqueOwnedCard card;
            card.cardID = CardID(row.text(0).value_or(""));
            if (auto variantID = row.text(1)) {
                card.variantID = CardVariantID(std::move(*variantID));
            }
            card.providerCardID = row.text(2).value_or("");
            card.name = row.text(3).value_or("");
            card.setName = row.text(4).value_or("");
            card.collectorNumber = row.text(5);
            card.rarityName = row.text(6);
            return card;
        });
}

std::vector<OwnedValuationRow> PricingStore::ownedValuationRows()
{
    // Spans the count and the read, so that no item is added between making the room and filling
    // it.
    const auto access = m_db.exclusiveAccess();
    // Rows are large: room for every item is made once and each row is filled where it is kept.
    std::vector<OwnedValuationRow> rows;
    rows.reserve(static_cast<std::size_t>(m_db.scalarInt("SELECT COUNT(*) FROM collection_items;")));
    auto statement = m_db.prepare(OwnedValuationSQL::ownedRows());
    while (statement.step()) {
        readOwnedValuationRow(statement, rows.emplace_back());
    }
    return rows;
}

std::vector<OwnedValuationRow> PricingStore::ownedValuationRows(const SetID& setID)
{
    const auto access = m_db.exclusiveAccess();
    std::vector<OwnedValuationRow> rows;
    auto statement = m_db.prepare(OwnedValuationSQL::ownedRowsOfSet());
    statement.bind(std::string_view(setID.rawValue()), 1);
    while (statement.step()) {
        readOwnedValuationRow(statement, rows.emplace_back());
    }
    return rows;
}

std::vector<PriceSnapshot> PricingStore::latestSnapshotsForOwnedCards()
{
    const auto access = m_db.exclusiveAccess();
    if (newestObservationsUsable()) {
        auto statement = m_db.prepare(OwnedValuationSQL::keptNewestOwnedSnapshots());
        return readSnapshotRows(statement, readPriceSnapshot, keptNewestRowCount());
    }
    auto statement = m_db.prepare(OwnedValuationSQL::newestOwnedSnapshots());
    // Snapshots are large: the statement gives their number with the first row, so room for all is made once (no
    // list grown and moved row by row) and each is filled where it is kept.
    std::vector<PriceSnapshot> snapshots;
    while (statement.step()) {
        if (snapshots.empty()) {
            snapshots.reserve(static_cast<std::size_t>(
                std::max<std::int64_t>(1, statement.int64(OwnedValuationSQL::newestOwnedSnapshotCountColumn))));
        }
        readPriceSnapshot(statement, snapshots.emplace_back());
    }
    return snapshots;
}

std::vector<OwnedValuationRow> PricingStore::ownedValuationInputs()
{
    const auto access = m_db.exclusiveAccess();
    std::vector<OwnedValuationRow> rows;
    rows.reserve(static_cast<std::size_t>(m_db.scalarInt("SELECT COUNT(*) FROM collection_items;")));
    auto statement = m_db.prepare(OwnedValuationSQL::ownedValuationInputs());
    while (statement.step()) {
        readOwnedValuationInput(statement, rows.emplace_back());
    }
    return rows;
}

std::vector<PriceSnapshot> PricingStore::latestValuationObservationsForOwnedCards()
{
    const auto access = m_db.exclusiveAccess();
    if (newestObservationsUsable()) {
        auto statement = m_db.prepare(OwnedValuationSQL::keptNewestOwnedValuationObservations());
        return readSnapshotRows(statement, readValuationObservation, keptNewestRowCount());
    }
    auto statement = m_db.prepare(OwnedValuationSQL::newestOwnedValuationObservations());
    // No row count is at hand for this query, so the list starts without reserved room and grows
    // as rows arrive.
    return readSnapshotRows(statement, readValuationObservation, 0);
}

const std::string& PricingStore::ownedValuationObservationsStatement()
{
    // Must be asked under the same exclusive access as the statement it selects, as both summary
    // walks do; otherwise the kept table could change its state between the choice and the read.
    // The second check applies to the kept table, so it is reached only once that table is known
    // to be usable.
    if (!newestObservationsUsable()) {
        return OwnedValuationSQL::newestOwnedValuationObservations();
    }
    return m_db.scalarInt(OwnedValuationSQL::keptNewestWalkBounded()) != 0
               ? OwnedValuationSQL::keptNewestValuationObservations()
               : OwnedValuationSQL::keptNewestOwnedValuationObservations();
}

CollectionPricingSummary PricingStore::ownedValuationSummary(const CardValuationService& service)
{
    const auto access = m_db.exclusiveAccess();
    CollectionPricingLedgerBuilder::SummaryFold fold(service);
    // The statement is passed as a function, so foldOwnedValuations decides when the choice is
    // made. The per card callback is empty because only the total is wanted here.
    foldOwnedValuations(
        m_db, fold, [this]() -> const std::string& { return ownedValuationObservationsStatement(); },
        [](std::string_view, const CollectionPricingSummary&) {});
    return fold.finish();
}

void PricingStore::ownedValuationSummaryByCard(const CardValuationService& service, const CardValuationSummary& summary)
{
    const auto access = m_db.exclusiveAccess();
    CollectionPricingLedgerBuilder::SummaryFold fold(service);
    foldOwnedValuations(
        m_db, fold, [this]() -> const std::string& { return ownedValuationObservationsStatement(); },
        [&](std::string_view card, const CollectionPricingSummary& before) {
            // One fold runs through all cards, and a card's share is the difference between the
            // total now and the total before it. With 10 before card b and 14 after it, b is
            // reported with 4. finish() is called once per reported card while the fold goes on,
            // so it must leave the fold able to take more rows.
            summary(CardID(std::string(card)), foldedSince(fold.finish(), before));
        });
}

void PricingStore::ownedValuationSummaryOfCards(const CardValuationService& service, const std::vector<CardID>& cards,
                                                const CardValuationSummary& summary)
{
    // Reads the kept newest table without asking whether it is usable, so that is a precondition
    // for the caller. Each card gets a fold of its own and needs no subtraction. A card named
    // twice is reported twice.
    const auto access = m_db.exclusiveAccess();
    OwnedValuationRow row;
    std::vector<PriceSnapshot> cardSnapshots;
    for (const auto& card : cards) {
        auto rows = m_db.prepare(OwnedValuationSQL::ownedValuationInputsOfCard());
        rows.bind(std::string_view(card.rawValue()), 1);
        // A card without owned items is skipped before its observations are read, and the callback
        // is not called for it. A caller that keeps earlier summaries has to notice the absence
        // itself.
        if (!rows.step()) {
            continue;
        }
        // Drops the previous card's observations, which would otherwise be offered to this card's
        // items, while keeping the allocated room for reuse.
        cardSnapshots.clear();
        auto observations = m_db.prepare(OwnedValuationSQL::keptNewestValuationObservationsOfCard());
        observations.bind(std::string_view(card.rawValue()), 1);
        while (observations.step()) {
            readValuationObservation(observations, cardSnapshots.emplace_back());
        }
        CollectionPricingLedgerBuilder::SummaryFold fold(service);
        // The check above has already stepped to the first row, so the body runs before the next
        // step; a plain while loop would lose that item. With two items the order is step, add,
        // step, add, and a last step that ends the loop.
        do {
            readOwnedValuationInput(rows, row);
            fold.add(row, cardSnapshots);
        } while (rows.step());
        summary(card, fold.finish());
    }
}

std::vector<CardID> PricingStore::cardsOfItems(const std::vector<std::string>& itemIDs)
{
    // The whole list travels as one JSON text in a single parameter, so the SQL stays the same for
    // any number of ids. Items that share a card yield that card once, and ids that are not stored
    // yield nothing.
    SQLiteInList items(itemIDs);
    return m_db.query(
        "SELECT DISTINCT card_id FROM collection_items WHERE id IN " + std::string(SQLiteInList::sql) + ";",
        [&](SQLiteStatement& statement) { statement.bind(items.json(), 1); },
        [](SQLiteStatement& row) { return CardID(row.string(0)); });
}

std::vector<OwnedValuationRow> PricingStore::itemsMissingPricing(PreferredPricingMarket preferredMarket,
                                                                 const std::string& preferredCurrency,
                                                                 const std::vector<CurrencyRate>& rates)
{
    auto rows = ownedValuationRows();
    // Without owned items nothing can be missing, so the observations are not read.
    if (rows.empty()) {
        return rows;
    }
    const auto snapshots = latestValuationObservationsForOwnedCards();
    const CardValuationService service(preferredMarket, preferredCurrency, rates);
    const auto ledger = CollectionPricingLedgerBuilder::build(rows, snapshots, service);
    // The ledger's missing rows are used only for their ids. The full rows read above are then
    // filtered by them, which keeps their order and all their fields: with items i1, i2 and i3 and
    // only i2 missing, the result is the row of i2.
    std::unordered_set<CollectionItemID> missing;
    missing.reserve(ledger.missingRows.size());
    for (const auto& row : ledger.missingRows) {
        missing.insert(row.id);
    }
    std::erase_if(rows, [&](const OwnedValuationRow& row) { return !missing.contains(row.itemID); });
    return rows;
}

void PricingStore::upsertItemValuation(const CollectionItem& item)
{
    // Stored as decimal text, so its digits do not pass through a binary double. An item without a
    // manual value binds null, and since the update takes every column from the new row, this
    // clears a value stored earlier.
    std::optional<std::string> manualValue;
    if (item.manualEstimatedValue) {
        manualValue = item.manualEstimatedValue->description();
    }
    std::optional<std::string> manualValueUpdatedAt;
    if (item.manualValueUpdatedAt) {
        manualValueUpdatedAt = ISO8601::string(*item.manualValueUpdatedAt);
    }
    m_db.run(
        "INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value, manual_value_currency, "
        "manual_value_notes, manual_value_updated_at, valuation_source, valuation_mode, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(collection_item_id) DO UPDATE SET "
        "manual_estimated_value = excluded.manual_estimated_value, "
        "manual_value_currency = excluded.manual_value_currency, "
        "manual_value_notes = excluded.manual_value_notes, "
        "manual_value_updated_at = excluded.manual_value_updated_at, "
        "valuation_source = excluded.valuation_source, valuation_mode = excluded.valuation_mode, "
        "updated_at = excluded.updated_at;",
        [&](SQLiteStatement& s) {
            // The eight values must follow the column list of the INSERT. Any preference other
            // than manual is stored as "automatic", and updated_at is the time of this call,
            // unlike the manual value's own time, which comes from the item.
            bindAll(s, item.id.rawValue(), manualValue, item.manualValueCurrency, item.manualValueNotes,
                    manualValueUpdatedAt,
                    item.valuationSourcePreference == ItemValuationPreference::manual ? "manual" : "automatic",
                    toString(item.gradedValuationMode), ISO8601::nowString());
        });
}

} // namespace tessavane
