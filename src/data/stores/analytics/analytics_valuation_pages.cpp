/*
 * Turns the rows of a valuation statement into valued lines, one page at a time. ValuationPage
 * copies up to a page of rows into reused buffers and lists their cards; that list is bound to the
 * lookup chosen by pageObservationsSQL. PageValuation then groups the observations by card,
 * narrows them by variant and asks the valuation service for an amount. Each page needs the order
 * read, distinctCards, observe, value, because reading or observing the next page replaces what
 * the earlier results point to.
 */
#include "data/stores/analytics/analytics_valuation_pages.h"

#include "data/stores/analytics/analytics_valuation_sql.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/money/decimal_money.h"
#include "models/pricing/collection_pricing_ledger_builder.h"

namespace tessavane {
namespace {

// NULL becomes an empty string, and assigning into the existing string lets it keep its capacity
// from the previous page.
void assignText(std::string& target, std::optional<std::string_view> value)
{
    target.assign(value.value_or(std::string_view()));
}

// Positions in rowColumns().
enum ValuationLineColumn : int {
    // The gaps at 12 and 14 to 18 are selected columns that are not read here. The price-only
    // column list fills the same 25 positions, so a column added in the middle of either list
    // shifts every later number.
    lineItemColumn = 0,
    lineCardColumn = 1,
    lineVariantColumn = 2,
    lineVariantKeyColumn = 3,
    lineVariantNameColumn = 4,
    lineQuantityColumn = 5,
    lineGradedColumn = 6,
    lineFavoriteColumn = 7,
    lineCardNameColumn = 8,
    lineSetColumn = 9,
    lineSetNameColumn = 10,
    lineSeriesColumn = 11,
    lineRarityColumn = 13,
    lineManualValueColumn = 19,
    lineManualCurrencyColumn = 20,
    lineValuationSourceColumn = 21,
    lineValuationModeColumn = 22,
    lineManualUpdatedColumn = 23,
    lineTradeColumn = 24,
};

// The fields of a valuation line, read by position as mapAnalyticsValuationRow reads them by name.
void readValuationLine(const SQLiteStatement& row, ValuationLine& line)
{
    // The views point into the statement's current row and do not outlast the next step, so
    // whatever the line keeps is copied.
    const auto view = [&row](int column) { return pricingColumnTextInPlace(row, column); };
    const auto text = [&view](int column) {
        const auto value = view(column);
        return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
    };
    const auto flag = [&row](int column) { return pricingColumnInt64(row, column).value_or(0) != 0; };
    auto& valued = line.valuation;
    valued.cardID = CardID(std::string(view(lineCardColumn).value_or(std::string_view())));
    const auto variant = view(lineVariantColumn);
    valued.variantID = variant ? std::optional<CardVariantID>(CardVariantID(std::string(*variant))) : std::nullopt;
    valued.variantKey = text(lineVariantKeyColumn);
    // The catalog key decides the finish, and the display name is parsed only when the key yields
    // none. The variant name is then the finish's own name, not the stored text, and stays empty
    // when neither is recognised.
    line.foilType = foilTypeFromCatalogKey(valued.variantKey);
    if (!line.foilType) {
        line.foilType = parseFoilType(text(lineVariantNameColumn));
    }
    valued.variantName.reset();
    if (line.foilType) {
        valued.variantName = std::string(displayName(*line.foilType));
    }
    // A NULL quantity counts as one copy, while a stored 0 stays 0 and gives a line value of 0.
    valued.quantity = pricingColumnInt64(row, lineQuantityColumn).value_or(1);
    valued.isGraded = flag(lineGradedColumn);
    valued.manualEstimatedValue = DecimalMoney::decode(view(lineManualValueColumn));
    valued.manualValueCurrency = text(lineManualCurrencyColumn);
    // An item without a valuation row arrives with NULLs from the left join: it compares unequal
    // to "manual" and so is automatic, and its mode falls back to unavailable.
    valued.valuationSourcePreference = view(lineValuationSourceColumn) == std::optional<std::string_view>("manual")
                                           ? ItemValuationPreference::manual
                                           : ItemValuationPreference::automatic;
    valued.gradedValuationMode =
        gradedValuationModeFromString(view(lineValuationModeColumn).value_or(std::string_view()))
            .value_or(GradedValuationMode::unavailable);
    valued.manualValueUpdatedAt = ISO8601::date(view(lineManualUpdatedColumn));
    line.isFavorite = flag(lineFavoriteColumn);
    line.isForTrade = flag(lineTradeColumn);
    assignText(line.itemID, view(lineItemColumn));
    assignText(line.cardName, view(lineCardNameColumn));
    assignText(line.setID, view(lineSetColumn));
    assignText(line.setName, view(lineSetNameColumn));
    assignText(line.seriesID, view(lineSeriesColumn));
    if (const auto rarity = view(lineRarityColumn)) {
        line.rarityID.emplace().assign(*rarity);
    } else {
        line.rarityID.reset();
    }
}

} // namespace

std::size_t ValuationPage::read(SQLiteStatement& statement, std::size_t limit)
{
    m_size = 0;
    // The limit is tested before stepping, since a row stepped to and not stored would be lost to
    // the next page. With a limit of 100, 250 rows come back as 100, 100 and 50.
    while (m_size < limit && statement.step()) {
        // Lines are added only when a page outgrows all earlier ones; m_size, not the vector's
        // size, tells how many belong to this page.
        if (m_size == m_lines.size()) {
            m_lines.emplace_back();
        }
        readValuationLine(statement, m_lines[m_size++]);
    }
    return m_size;
}

SQLiteInList ValuationPage::distinctCards()
{
    SQLiteInList cards;
    // The set holds views of the lines' card texts, which the next read writes over, so it is
    // refilled from nothing on each call.
    m_seen.clear();
    for (const auto& line : lines()) {
        if (m_seen.insert(line.valuation.cardID.rawValue()).second) {
            cards.add(line.valuation.cardID);
        }
    }
    return cards;
}

PageValuation::PageValuation(const CardValuationService& service)
    : m_service(service)
{
}

void PageValuation::observe(SQLiteStatement& lookup)
{
    // Clearing the lists keeps their capacity for the next page. The card map must be emptied as
    // well before any group is reused, because its keys view the group texts about to be
    // rewritten.
    for (std::size_t index = 0; index < m_used; ++index) {
        m_groups[index].snapshots.clear();
    }
    m_used = 0;
    m_byCard.clear();
    m_byVariant.clear();
    m_valuations.clear();
    while (lookup.step()) {
        const auto cardID = pricingColumnTextInPlace(lookup, 0);
        if (!cardID) {
            continue;
        }
        auto found = m_byCard.find(*cardID);
        if (found == m_byCard.end()) {
            if (m_used == m_groups.size()) {
                m_groups.emplace_back();
            }
            auto& group = m_groups[m_used];
            // The card is copied into the group first and the map key taken from that copy, as the
            // statement's own text is gone after the next step.
            group.cardID.assign(*cardID);
            found = m_byCard.emplace(group.cardID, m_used++).first;
        }
        readValuationObservation(lookup, m_groups[found->second].snapshots.emplace_back());
    }
}

// The result points into this object: a shared valuation lasts until the next observe, a manual
// one only until the next manual row is valued. Without an amount both values stay empty rather
// than zero; an amount of 2.50 with quantity 3 gives a line value of 7.50.
LineValue PageValuation::value(const ValuationLine& line)
{
    const auto& row = line.valuation;
    LineValue result{&valuationOf(row), std::nullopt, std::nullopt};
    result.unitValue = result.valuation->amount;
    if (result.unitValue) {
        result.lineValue = *result.unitValue * Decimal(row.quantity);
    }
    return result;
}

// Without a manual value, a row's valuation follows from its card, variant and grading alone, so the rows of one
// stack on a page share one.
const CardValuation& PageValuation::valuationOf(const OwnedValuationRow& row)
{
    // A manual value belongs to its own row, so it is valued afresh and kept out of the shared
    // map.
    if (row.manualEstimatedValue) {
        m_manual = m_service.valuation(row, snapshotsOf(row));
        return m_manual;
    }
    m_valuationKey.assign(row.cardID.rawValue());
    m_valuationKey += '|';
    if (row.variantID) {
        m_valuationKey += row.variantID->rawValue();
    }
    m_valuationKey += '|';
    // Ungraded rows share "raw" whatever mode they store. Card c1 without a variant gives
    // "c1||raw", with variant v2 "c1|v2|raw". Quantity is left out because value() multiplies by
    // it afterwards.
    m_valuationKey += row.isGraded ? toString(row.gradedValuationMode) : std::string_view("raw");
    auto found = m_valuations.find(m_valuationKey);
    if (found == m_valuations.end()) {
        found = m_valuations.emplace(m_valuationKey, m_service.valuation(row, snapshotsOf(row))).first;
    }
    return found->second;
}

const std::vector<PriceSnapshot>& PageValuation::snapshotsOf(const OwnedValuationRow& row)
{
    const auto found = m_byCard.find(row.cardID.rawValue());
    if (found == m_byCard.end()) {
        // The method returns a reference, so a card without observations needs a lasting empty
        // list to refer to.
        return m_none;
    }
    const auto& group = m_groups[found->second].snapshots;
    // Without a variant every observation of the card applies: the card's group as it is.
    if (!row.variantID) {
        return group;
    }
    // This buffer is separate from m_valuationKey, which valuationOf still needs while this method
    // runs.
    m_key.assign(row.cardID.rawValue());
    m_key += '|';
    m_key += row.variantID->rawValue();
    auto narrowed = m_byVariant.find(m_key);
    if (narrowed == m_byVariant.end()) {
        narrowed =
            m_byVariant
                .emplace(m_key, CollectionPricingLedgerBuilder::relevantSnapshots(group, row.cardID, row.variantID))
                .first;
    }
    return narrowed->second;
}

const std::string& pageObservationsSQL(SQLiteDatabase& database)
{
    // Both statements take the card list as their one parameter, so the caller binds them alike.
    // The returned text is a static string and outlives the call.
    return PricingStore(database).newestObservationsUsable()
               ? AnalyticsValuationSQL::keptValuationObservationsOfCards()
               : AnalyticsValuationSQL::newestValuationObservationsOfCards();
}

} // namespace tessavane
