/*
 * Lists a set's cards, either as filtered records with price and wishlist state or as checklist
 * rows per card or per variant. missingCardRecords grows one statement from the filter and binds
 * its values in the order the placeholders were added. Both methods share the core-card condition,
 * the master profile lookup and the collector-number order with the other progress queries. The
 * helpers above the methods choose the price join, the sort order and the decoding of the price
 * text.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_maps.h"
#include "data/stores/collection_progress/collection_progress_sql.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/money/decimal_money.h"

#include <cmath>

namespace tessavane {
namespace {

// The card's newest price observation; only that one row counts, priced or not.
constexpr std::string_view latestSnapshotJoin =
    " LEFT JOIN price_snapshots lp ON lp.id = (SELECT ps.id FROM price_snapshots ps WHERE ps.card_id = c.id "
    "ORDER BY ps.retrieved_at DESC, ps.provider_timestamp DESC, ps.observation_hash DESC, ps.id DESC LIMIT 1)";
// The same from the kept newest observations of its variants and marketplaces: the newest of those is the card's.
constexpr std::string_view keptLatestSnapshotJoin =
    " LEFT JOIN price_snapshot_newest lp ON lp.card_id = c.id AND lp.id = (SELECT pn.id FROM price_snapshot_newest pn "
    "WHERE pn.card_id = c.id "
    "ORDER BY pn.retrieved_at DESC, pn.provider_timestamp DESC, pn.observation_hash DESC, pn.id DESC LIMIT 1)";

// Returns the terms after ORDER BY. They use the aliases of the missingCardRecords statement (c,
// r, lp) and its result column market_value, so renaming one there breaks the sort here.
std::string missingCardOrder(const MissingCardFilter& filter)
{
    const std::string direction = filter.ascending ? " ASC" : " DESC";
    switch (filter.sort) {
    case MissingCardSort::collectorNumber:
        return CollectionProgressSQL::collectorNumberOrder(filter.ascending);
    case MissingCardSort::name:
        return "c.name COLLATE NOCASE" + direction;
    case MissingCardSort::rarity:
        // The NULL test has no direction of its own, so cards without a rarity order come last
        // whether ascending or descending. Within a rarity the collector number follows the
        // filter's direction.
        return "r.sort_order IS NULL, r.sort_order" + direction + ", r.name COLLATE NOCASE" + direction + ", " +
               CollectionProgressSQL::collectorNumberOrder(filter.ascending);
    case MissingCardSort::estimatedValueAscending:
    case MissingCardSort::estimatedValueDescending:
        // Cards of equal value (the unpriced ones among them) keep their collector order, whatever index the
        // plan reads the set's cards through.
        return "market_value IS NULL, CAST(COALESCE(lp.market, 0) AS REAL)" +
               std::string(filter.sort == MissingCardSort::estimatedValueAscending ? " ASC" : " DESC") + ", " +
               CollectionProgressSQL::collectorNumberOrder(true);
    }
    // Reached when no case above matches; the list then falls back to ascending collector order.
    return CollectionProgressSQL::collectorNumberOrder(true);
}

// Prefers the exact decimal text and falls back to a floating-point reading, so the result is none
// for a NULL price or one that is not finite.
std::optional<Decimal> missingCardPrice(const SQLiteRowReader& row)
{
    const auto text = row.text("market_value");
    if (!text) {
        return std::nullopt;
    }
    // Decoding the text directly keeps the digits as stored, which a detour through double could
    // change.
    if (auto decoded = DecimalMoney::decode(*text)) {
        return decoded;
    }
    // SQLite reads text that is no number as 0.
    const double value = row.doubleValue("market_value");
    // Infinity and NaN have no decimal value, so they are reported as no price.
    return std::isfinite(value) ? std::optional<Decimal>(Decimal::fromDouble(value)) : std::nullopt;
}

} // namespace

// Despite the name, owned cards are returned too unless the scope leaves them out. The filter's
// conditions are joined with AND, so each one set narrows the list further.
std::vector<MissingCardRecord> CollectionProgressStore::missingCardRecords(const SetID& setID,
                                                                           const MissingCardFilter& filter)
{
    const std::string core(CollectionProgressSQL::coreCardCondition);
    // Images, quantity and wishlist state come from subqueries rather than joins, so a card with
    // several images or copies still gives one row. The rarity and price joins are left joins,
    // which keeps cards that have neither. The kept newest observations are read when the pricing
    // store reports them usable; otherwise the newest is searched for among all snapshots. Both
    // joins use the alias lp, so the rest of the statement is the same for either.
    std::string sql =
        "SELECT c.id, c.name, c.collector_number, c.set_id, st.name AS set_name, s.name AS series_name, "
        "r.name AS rarity_name, c.supertype, "
        "(SELECT ci.remote_url FROM card_images ci WHERE ci.card_id = c.id AND ci.kind = 'cardSmall' LIMIT 1) "
        "AS small_image_url, "
        "(SELECT ci.remote_url FROM card_images ci WHERE ci.card_id = c.id AND ci.kind = 'cardLarge' LIMIT 1) "
        "AS large_image_url, "
        "COALESCE((SELECT SUM(ow.quantity) FROM collection_items ow WHERE ow.card_id = c.id), 0) AS owned_quantity, "
        "CASE WHEN " +
        core +
        " THEN 1 ELSE 0 END AS is_core, "
        "EXISTS (SELECT 1 FROM wishlist_items wi WHERE wi.card_id = c.id) AS is_wishlisted, "
        "COALESCE(lp.market_text, CAST(lp.market AS TEXT)) AS market_value, lp.currency AS market_currency, "
        "r.sort_order AS rarity_sort_order, NULL AS primary_type_code "
        "FROM cards c JOIN sets st ON st.id = c.set_id JOIN series s ON s.id = st.series_id "
        "LEFT JOIN rarities r ON r.id = c.rarity_id" +
        std::string(PricingStore(m_db).newestObservationsUsable() ? keptLatestSnapshotJoin : latestSnapshotJoin) +
        " WHERE c.set_id = ?";
    // Owned means that at least one collection row names the card, whatever its variant. A scope
    // other than these two adds no condition.
    if (filter.scope == MissingCardScope::owned) {
        sql += " AND EXISTS (SELECT 1 FROM collection_items hi WHERE hi.card_id = c.id)";
    } else if (filter.scope == MissingCardScope::missing) {
        sql += " AND NOT EXISTS (SELECT 1 FROM collection_items hi WHERE hi.card_id = c.id)";
    }
    // From here on, each condition with a placeholder needs a matching bind below, at the same
    // place in the sequence.
    if (filter.rarityID) {
        sql += " AND c.rarity_id = ?";
    }
    if (filter.tcgTypeID) {
        sql += " AND EXISTS (SELECT 1 FROM card_types ft WHERE ft.card_id = c.id AND ft.tcg_type_id = ?)";
    }
    if (filter.pokemonID) {
        sql += " AND EXISTS (SELECT 1 FROM card_pokemon fp WHERE fp.card_id = c.id AND fp.pokemon_id = ?)";
    }
    if (filter.variantKey) {
        sql += " AND EXISTS (SELECT 1 FROM card_variants fv WHERE fv.card_id = c.id AND fv.provider_variant_key = ?)";
    }
    // An empty number means no filter. The flag is kept because the same decision must be made
    // again when binding; otherwise placeholders and values would not line up.
    const bool byNumber = filter.collectorNumber && !filter.collectorNumber->empty();
    if (byNumber) {
        sql += " AND c.collector_number = ?";
    }
    // The core condition is a chain of ANDs, so it is put in brackets before being combined or
    // negated.
    if (filter.coreOnly) {
        sql += " AND (" + core + ")";
    }
    // For a card without a collector number the core condition is false, not NULL, so NOT keeps
    // that card. With an official count of 100, "101" and "TG05" pass here and "100" does not.
    // Together with coreOnly nothing can pass.
    if (filter.secretOnly) {
        sql += " AND NOT (" + core + ")";
    }
    if (filter.masterOnly) {
        // Keeps cards with at least one included variant that no copy names. A copy recorded
        // without a variant does not fill the gap, and a card without variants fails the test. If
        // the set has no profile, the comparison with NULL matches no rule and the list is empty.
        sql += " AND EXISTS (SELECT 1 FROM card_variants mv JOIN master_set_profile_rules mr "
               "ON mr.variant_key = mv.provider_variant_key AND mr.included = 1 AND mr.profile_id = " +
               CollectionProgressSQL::masterProfileID("c.set_id") +
               " WHERE mv.card_id = c.id AND NOT EXISTS (SELECT 1 FROM collection_items mi "
               "WHERE mi.card_variant_id = mv.id))";
    }
    sql += " ORDER BY " + missingCardOrder(filter) + ";";

    return m_db.query(
        sql,
        [&](SQLiteStatement& statement) {
            // The binder moves on by one placeholder per call, so these tests have to mirror the
            // order in which the conditions were appended. The set id comes first because its
            // placeholder is in the base WHERE.
            StatementBinder bind(statement);
            bind(setID);
            if (filter.rarityID) {
                bind(*filter.rarityID);
            }
            if (filter.tcgTypeID) {
                bind(*filter.tcgTypeID);
            }
            if (filter.pokemonID) {
                bind(*filter.pokemonID);
            }
            if (filter.variantKey) {
                bind(*filter.variantKey);
            }
            if (byNumber) {
                bind(*filter.collectorNumber);
            }
        },
        byColumnName([](const SQLiteRowReader& row) {
            MissingCardRecord record;
            // The shared mapper finds its fields by column name, which is why the SELECT gives its
            // columns aliases such as set_name and small_image_url.
            record.summary = mapCardSummary(row);
            record.summary.raritySortOrder = row.optionalInt64("rarity_sort_order");
            record.isCore = row.int64("is_core") != 0;
            // Secret is simply the opposite of core here, so a card without a number or with a
            // lettered one counts as secret.
            record.isSecret = !record.isCore;
            record.isWishlisted = row.int64("is_wishlisted") != 0;
            record.cachedPrice = missingCardPrice(row);
            record.cachedCurrency = row.text("market_currency");
            return record;
        }));
}

// Master mode makes one row per included variant, while the other modes make one row per card. In
// each, ownership is judged by the presence of a copy row and the quantity is summed separately.
std::vector<ChecklistRow> CollectionProgressStore::checklistRows(const SetID& setID, CompletionMode mode)
{
    const std::string core(CollectionProgressSQL::coreCardCondition);
    const std::string order = CollectionProgressSQL::collectorNumberOrder(true);
    if (mode == CompletionMode::master) {
        // The rule is tested with EXISTS instead of a join, so a variant appears once however many
        // rules match it. Cards without variants give no row, and without any profile the list is
        // empty. The variant's name breaks ties between rows of the same number.
        return m_db.query(
            "SELECT c.id, c.name, c.collector_number, v.id AS variant_id, v.display_name, "
            "EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_variant_id = v.id) AS is_owned, "
            "COALESCE((SELECT SUM(ci.quantity) FROM collection_items ci WHERE ci.card_variant_id = v.id), 0) "
            "AS quantity, CASE WHEN " +
                core +
                " THEN 1 ELSE 0 END AS is_core "
                "FROM cards c JOIN sets st ON st.id = c.set_id JOIN card_variants v ON v.card_id = c.id "
                "WHERE c.set_id = ? AND EXISTS (SELECT 1 FROM master_set_profile_rules mr "
                "WHERE mr.variant_key = v.provider_variant_key AND mr.included = 1 AND mr.profile_id = " +
                CollectionProgressSQL::masterProfileID("c.set_id") + ") ORDER BY " + order + ", v.display_name;",
            bindValues(setID.rawValue()), byColumnName([](const SQLiteRowReader& row) {
                ChecklistRow checklistRow;
                checklistRow.cardID = CardID(row.string("id"));
                checklistRow.variantID = row.optionalID<CardVariantID>("variant_id");
                // A card can fill several rows, so its id alone would repeat. Card "a" with
                // variant "b" becomes "a-b".
                checklistRow.id = checklistRow.cardID.rawValue() + "-" +
                                  (checklistRow.variantID ? checklistRow.variantID->rawValue() : std::string());
                checklistRow.name = row.string("name");
                checklistRow.collectorNumber = row.text("collector_number");
                checklistRow.variantName = row.text("display_name");
                checklistRow.isOwned = row.int64("is_owned") != 0;
                checklistRow.quantity = row.int64("quantity");
                checklistRow.isCore = row.int64("is_core") != 0;
                return checklistRow;
            }));
    }
    // Copies of every variant, and those without one, add to the card's quantity. Core mode limits
    // the rows to core cards; full mode keeps them all and marks the core ones through is_core.
    return m_db.query(
        "SELECT c.id, c.name, c.collector_number, "
        "EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id) AS is_owned, "
        "COALESCE((SELECT SUM(ci.quantity) FROM collection_items ci WHERE ci.card_id = c.id), 0) AS quantity, "
        "CASE WHEN " +
            core + " THEN 1 ELSE 0 END AS is_core FROM cards c JOIN sets st ON st.id = c.set_id WHERE c.set_id = ?" +
            (mode == CompletionMode::core ? " AND (" + core + ")" : std::string()) + " ORDER BY " + order + ";",
        bindValues(setID.rawValue()), byColumnName([](const SQLiteRowReader& row) {
            ChecklistRow checklistRow;
            checklistRow.cardID = CardID(row.string("id"));
            checklistRow.id = checklistRow.cardID.rawValue();
            checklistRow.name = row.string("name");
            checklistRow.collectorNumber = row.text("collector_number");
            checklistRow.isOwned = row.int64("is_owned") != 0;
            checklistRow.quantity = row.int64("quantity");
            checklistRow.isCore = row.int64("is_core") != 0;
            return checklistRow;
        }));
}

} // namespace tessavane
