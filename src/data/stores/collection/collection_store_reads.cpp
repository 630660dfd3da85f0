/*
 * Answers the read side of the collection: single copies, sync sources, copies that can be merged,
 * binder pages, recent additions and totals. Most reads build one SQL statement, bind its values
 * by position and map rows by column name, so column aliases and placeholder order must stay in
 * step with the mappers and binders. Totals over quantities go through a sum that survives
 * overflow. The snapshot holds the lock over its several queries so that its figures belong
 * together.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/tcg_type_sql.h"
#include "data/stores/collection/collection_item_binding.h"
#include "data/stores/collection/collection_row_maps.h"
#include "data/stores/collection/collection_store.h"
#include "models/catalog/pokemon_type_classification.h"

#include <limits>
#include <string_view>

namespace tessavane {

namespace {

using collection_sql::rawText;

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

// SQLite's SUM stops with "integer overflow" when a running total leaves 64 bits (only quantities stored before the
// range check can get there); such a total is pinned to the nearest end of the range instead.
std::int64_t checkedQuantitySum(SQLiteDatabase& database, std::string_view where)
{
    // The filter is appended directly after the table name, so it has to start with a space or be
    // empty.
    const std::string from = " FROM collection_items" + std::string(where) + ";";
    try {
        return database.scalarInt("SELECT COALESCE(SUM(quantity), 0)" + from);
    } catch (const SQLiteError& error) {
        // Only the overflow is handled here; any other database error goes on to the caller.
        if (error.message.find("integer overflow") == std::string::npos) {
            throw;
        }
    }
    // TOTAL adds in floating point and cannot overflow, at the cost of exactness: above 2^53 the
    // result may be rounded.
    const auto total =
        database
            .queryOne("SELECT TOTAL(quantity)" + from, {}, [](SQLiteStatement& row) { return row.optionalDouble(0); })
            .value_or(std::nullopt)
            .value_or(0.0);
    // As a double, int64Max rounds up to 2^63, which does not fit in 64 bits. Using >= catches
    // that value before the cast below, where converting it would be undefined behaviour.
    if (total >= static_cast<double>(int64Max)) {
        return int64Max;
    }
    if (total <= static_cast<double>(int64Min)) {
        return int64Min;
    }
    return static_cast<std::int64_t>(total);
}

// max(lhs - rhs, 0) without wrapping.
std::int64_t excessOver(std::int64_t lhs, std::int64_t rhs)
{
    std::int64_t difference = 0;
    // An overflow with a negative rhs means that the true difference is too large, so it is pinned
    // to the maximum. With rhs zero or above, it can only be too far below zero, which counts as
    // 0. Without overflow, 10 and 7 give 3, and 7 and 10 give 0.
    if (__builtin_sub_overflow(lhs, rhs, &difference)) {
        return rhs < 0 ? int64Max : 0;
    }
    return std::max<std::int64_t>(difference, 0);
}

} // namespace

// Gives nullopt for an unknown id; the write methods of this class turn that into their not-found
// error before they change anything.
std::optional<CollectionItem> CollectionStore::collectionItem(const CollectionItemID& id)
{
    return m_db.queryOne(
        SQL::collectionItemSelect() + " WHERE ci.id = ?;", [&](SQLiteStatement& s) { bindAll(s, id.rawValue()); },
        byColumnName([](const SQLiteRowReader& row) { return mapCollectionItem(row); }));
}

// Needs the copy's card, set and series to exist, because the record joins them. A copy lacking
// one of these gives nullopt even though its own row is stored.
std::optional<CollectionItemRecord> CollectionStore::collectionItemRecord(const CollectionItemID& id)
{
    return m_db.queryOne(
        SQL::collectionRecordSelect() + " WHERE ci.id = ?;", [&](SQLiteStatement& s) { bindAll(s, id.rawValue()); },
        byColumnName([](const SQLiteRowReader& row) { return mapCollectionRecord(row); }));
}

namespace {

// The same inner joins as the full record, so the same items are found, without its display-only columns.
std::string collectionItemSyncSourceSelect(std::string_view itemFilter)
{
    // The filter goes inside the subquery, where the table is still called ci; outside it the copy
    // is known as item. The series is joined only to drop copies without one, while the left join
    // keeps copies that have no variant, with a null variant_key.
    return "SELECT item.*, c.name AS card_name, st.name AS set_name, c.collector_number,"
           " cv.provider_variant_key AS variant_key, c.primary_provider AS card_provider,"
           " c.provider_card_id AS card_provider_id, st.provider_set_id AS set_provider_id"
           "\nFROM (" +
           SQL::collectionItemSelect() + std::string(itemFilter) +
           ") item"
           "\nJOIN cards c ON c.id = item.card_id"
           "\nJOIN sets st ON st.id = c.set_id"
           "\nJOIN series s ON s.id = st.series_id"
           "\nLEFT JOIN card_variants cv ON cv.id = item.card_variant_id";
}

// Reads the copy's own columns and the aliased catalog columns from the same row, so the names
// here must match the aliases in the select. Missing card and set names become empty text, while
// the other catalog fields stay absent.
CollectionItemSyncSource mapCollectionItemSyncSource(const SQLiteRowReader& row)
{
    return CollectionItemSyncSource{
        .item = mapCollectionItem(row),
        .cardName = row.text("card_name").value_or(""),
        .setName = row.text("set_name").value_or(""),
        .collectorNumber = row.text("collector_number"),
        .variantKey = row.text("variant_key"),
        .provider = row.text("card_provider"),
        .providerCardID = row.text("card_provider_id"),
        .setProviderID = row.text("set_provider_id"),
    };
}

} // namespace

// The statement text is constant, so it is built on the first call and reused.
std::optional<CollectionItemSyncSource> CollectionStore::collectionItemSyncSource(const CollectionItemID& id)
{
    static const std::string sql = collectionItemSyncSourceSelect("\nWHERE ci.id = ?") + ";";
    return m_db.queryOne(
        sql, [&](SQLiteStatement& s) { bindAll(s, id.rawValue()); }, byColumnName(mapCollectionItemSyncSource));
}

std::vector<CollectionItemSyncSource> CollectionStore::collectionItemSyncSources()
{
    static const std::string sql = collectionItemSyncSourceSelect("") + ";";
    return m_db.query(sql, {}, byColumnName(mapCollectionItemSyncSource));
}

// The rows come in no promised order and ids without a match are simply absent, so a caller must
// pair results by the item's id and not by position in the list.
std::vector<CollectionItemSyncSource>
CollectionStore::collectionItemSyncSources(const std::vector<CollectionItemID>& ids)
{
    static const std::string sql =
        collectionItemSyncSourceSelect("\nWHERE ci.id IN " + std::string(SQLiteInList::sql)) + ";";
    return m_db.query(
        sql, [&](SQLiteStatement& s) { bindAll(s, SQLiteInList(ids)); }, byColumnName(mapCollectionItemSyncSource));
}

namespace {

// The stored copy shares the new copy's variant, condition, language, location, purchase price and notes and is
// ungraded; the caller binds each of the item's values twice, from `first` on.
constexpr std::string_view compatibleCopyConditionSQL =
    "\nAND ci.is_graded = 0"
    "\nAND ((ci.card_variant_id IS NULL AND ? IS NULL) OR ci.card_variant_id = ?)"
    "\nAND ((ci.condition_id IS NULL AND ? IS NULL) OR ci.condition_id = ?)"
    "\nAND ((ci.language_id IS NULL AND ? IS NULL) OR ci.language_id = ?)"
    "\nAND ((ci.location_id IS NULL AND ? IS NULL) OR ci.location_id = ?)"
    "\nAND ((ci.purchase_price IS NULL AND ? IS NULL) OR ci.purchase_price = ?)"
    "\nAND ((ci.notes IS NULL AND ? IS NULL) OR ci.notes = ?)";

// Each optional value twice, so "(col IS NULL AND ? IS NULL) OR col = ?" matches absent only to NULL.
void bindCompatibleCopy(StatementBinder& binder, const CollectionItem& item)
{
    std::optional<double> price;
    if (item.purchasePrice) {
        price = item.purchasePrice->toDouble();
    }
    // The order below has to follow the placeholders of the condition above: variant, condition,
    // language, location, price, notes. Swapping two of them would still bind without complaint
    // but would compare the wrong columns.
    const auto variant = rawText(item.cardVariantID);
    const auto condition = rawText(item.conditionID);
    const auto language = rawText(item.languageID);
    const auto location = rawText(item.locationID);
    binder(variant, variant, condition, condition, language, language, location, location, price, price, item.notes,
           item.notes);
}

} // namespace

// Finds the oldest stored copy that agrees with the given one in every compared field. A graded
// copy never matches, so it returns before any query.
std::optional<CollectionItem> CollectionStore::compatibleCollectionItem(const CollectionItem& item)
{
    if (item.isGraded) {
        return std::nullopt;
    }
    static const std::string sql = SQL::collectionItemSelect() + "\nWHERE ci.card_id = ?" +
                                   std::string(compatibleCopyConditionSQL) +
                                   "\nORDER BY ci.created_at"
                                   "\nLIMIT 1;";
    return m_db.queryOne(
        sql,
        [&](SQLiteStatement& s) {
            // One binder serves both steps because it keeps its position: the card takes the first
            // placeholder and the twelve compared values follow.
            StatementBinder binder(s);
            binder(item.cardID);
            bindCompatibleCopy(binder, item);
        },
        byColumnName([](const SQLiteRowReader& row) { return mapCollectionItem(row); }));
}

// Lists the ungraded copies of a card, oldest first, with the raw fields that decide whether two
// copies agree. It reads the one table without joins, so a copy is listed even if its catalog rows
// are absent.
std::vector<CollectionStore::MergeableCopy> CollectionStore::mergeableCopies(const CardID& cardID)
{
    return m_db.query(
        "SELECT id, quantity, card_variant_id, condition_id, language_id, location_id, purchase_price, notes, "
        "purchase_currency FROM collection_items WHERE card_id = ? AND is_graded = 0 ORDER BY created_at;",
        [&](SQLiteStatement& s) { bindAll(s, cardID.rawValue()); },
        [](SQLiteStatement& row) {
            // Columns are read by position, and currency and notes are deliberately crossed: the
            // SELECT has notes at 7 and purchase_currency at 8.
            return MergeableCopy{
                .id = CollectionItemID(row.text(0).value_or("")),
                .quantity = row.optionalInt64(1).value_or(0),
                .variantID = row.text(2),
                .conditionID = row.text(3),
                .languageID = row.text(4),
                .locationID = row.text(5),
                .purchasePrice = row.optionalDouble(6),
                .purchaseCurrency = row.text(8),
                .notes = row.text(7),
            };
        });
}

// Asks the same question as compatibleCollectionItem, but about one known stored copy. The card is
// not compared, so the caller has to know that both copies belong to the same card. An unknown id
// gives false.
bool CollectionStore::isCompatibleCollectionItem(const CollectionItemID& storedID, const CollectionItem& item)
{
    if (item.isGraded) {
        return false;
    }
    static const std::string sql = "SELECT EXISTS (SELECT 1 FROM collection_items ci WHERE ci.id = ?" +
                                   std::string(compatibleCopyConditionSQL) + ");";
    return m_db.scalarInt(sql, [&](SQLiteStatement& s) {
        StatementBinder binder(s);
        binder(storedID);
        bindCompatibleCopy(binder, item);
    }) != 0;
}

// SQLite sorts NULL first, so copies without a page come before page 1, and within a page those
// without a slot come before slot 1. The name and the id settle ties, which keeps the order stable
// between calls.
std::vector<CollectionItemRecord> CollectionStore::items(const LocationID& locationID)
{
    return m_db.query(
        SQL::collectionRecordSelect() +
            " WHERE ci.location_id = ? ORDER BY ci.page, ci.slot, c.name COLLATE NOCASE, ci.id;",
        [&](SQLiteStatement& s) { bindAll(s, locationID.rawValue()); },
        byColumnName([](const SQLiteRowReader& row) { return mapCollectionRecord(row); }));
}

// Returns at most one copy for each slot from 1 to pocketCount. Where several share a slot, the
// lowest page wins, then the name, then the id: copies in slot 4 on pages 2 and 1 yield the one on
// page 1. Empty slots produce no record, so the result can be shorter than pocketCount and must be
// placed by slot.
std::vector<CollectionItemRecord> CollectionStore::binderPocketRecords(const LocationID& locationID,
                                                                       std::int64_t pocketCount)
{
    if (pocketCount < 1) {
        return {};
    }
    return m_db.query(SQL::collectionBrowseRecordSelect() +
                          "\nWHERE ci.id IN (\n"
                          "  SELECT id FROM (\n"
                          "    SELECT pocket.id, ROW_NUMBER() OVER (\n"
                          "      PARTITION BY pocket.slot ORDER BY pocket.page, pc.name COLLATE NOCASE, pocket.id\n"
                          "    ) AS rank\n"
                          "    FROM collection_items pocket LEFT JOIN cards pc ON pc.id = pocket.card_id\n"
                          "    WHERE pocket.location_id = ? AND pocket.slot BETWEEN 1 AND ?\n"
                          "  ) WHERE rank = 1\n"
                          ")\nORDER BY ci.slot;",
                      bindValues(locationID, pocketCount),
                      byColumnName([](const SQLiteRowReader& row) { return mapCollectionRecord(row); }));
}

CollectionSnapshot CollectionStore::collectionSnapshot()
{
    // Held across all the queries, so that no write through this database object falls between two
    // counts.
    const auto lock = m_db.exclusiveAccess();
    CollectionSnapshot snapshot;
    snapshot.totalOwned = checkedQuantitySum(m_db, "");
    // The stacks are used only when they cover all copies; otherwise the same figures are counted
    // from the copies themselves, which is slower but does not depend on the stacks.
    if (stacksAccountForEveryCopy()) {
        // One row per card and variant instead of one per copy: which cards, variants and sets are owned is read
        // once per card.
        snapshot.uniqueCards = m_db.scalarInt("SELECT COUNT(*) FROM collection_stacks;");
        // The recursion steps from one set id to the next larger one instead of reading every
        // card: for sets A and B it yields A, B and a closing NULL, which is filtered out. EXISTS
        // then stops at the first owned card of a set. CROSS JOIN keeps SQLite from reordering the
        // join, and INDEXED BY makes the statement fail if that index is gone.
        snapshot.setsRepresented = m_db.scalarInt(
            "WITH RECURSIVE used(id) AS (\n"
            "    SELECT MIN(set_id) FROM cards\n"
            "    UNION ALL\n"
            "    SELECT (SELECT MIN(set_id) FROM cards WHERE set_id > used.id) FROM used WHERE used.id IS NOT NULL\n"
            ")\n"
            "SELECT COUNT(*) FROM used WHERE used.id IS NOT NULL AND EXISTS (\n"
            "    SELECT 1 FROM cards c INDEXED BY idx_cards_set CROSS JOIN collection_stacks cs ON cs.card_id = c.id\n"
            "    WHERE c.set_id = used.id);");
        snapshot.pokemonRepresented =
            m_db.scalarInt("SELECT COUNT(DISTINCT cp.pokemon_id) FROM card_pokemon cp\n"
                           "WHERE EXISTS (SELECT 1 FROM collection_stacks cs WHERE cs.card_id = cp.card_id);");
    } else {
        // The separator keeps different card and variant pairs from joining into the same text,
        // and COALESCE is needed because NULL would make the whole key NULL and drop the copy from
        // the count.
        snapshot.uniqueCards = m_db.scalarInt(
            "SELECT COUNT(DISTINCT card_id || char(31) || COALESCE(card_variant_id, '')) FROM collection_items;");
        snapshot.setsRepresented = m_db.scalarInt(
            "SELECT COUNT(DISTINCT c.set_id) FROM collection_items ci JOIN cards c ON c.id = ci.card_id;");
        snapshot.pokemonRepresented = m_db.scalarInt("SELECT COUNT(DISTINCT cp.pokemon_id)\n"
                                                     "FROM collection_items ci\n"
                                                     "JOIN card_pokemon cp ON cp.card_id = ci.card_id;");
    }
    // Graded, trade and sale figures add up quantities, so a row with quantity 2 counts twice. The
    // favourites count flag rows instead, independent of how many copies are owned.
    snapshot.gradedCount = checkedQuantitySum(m_db, " WHERE is_graded = 1");
    snapshot.favoriteCount = m_db.scalarInt("SELECT COUNT(*) FROM collection_card_flags WHERE is_favorite = 1;");
    snapshot.tradeCount = checkedQuantitySum(m_db, " WHERE is_for_trade = 1");
    snapshot.saleCount = checkedQuantitySum(m_db, " WHERE is_for_sale = 1");
    // With 10 copies over 7 different card and variant pairs, 3 are duplicates. The clamp keeps
    // odd stored quantities from producing a negative count.
    snapshot.duplicateCards = excessOver(snapshot.totalOwned, snapshot.uniqueCards);
    snapshot.rawCount = excessOver(snapshot.totalOwned, snapshot.gradedCount);
    snapshot.estimatedRawValue = std::nullopt;
    snapshot.currency = "USD";
    return snapshot;
}

// Counts owned cards and copies for each type, taking a card's types from its own type rows and
// from the species linked to it. UNION removes repeated pairs, so a card that gets the same type
// from both sides has its quantity added once. A card with two types counts under both, so the
// sums over all types can exceed the collection's total.
std::vector<CollectionTypeCount> CollectionStore::collectionTypeCounts()
{
    static const std::string sql = [] {
        const auto typeCode = TCGTypeSQL::classificationCode("t");
        return "WITH membership AS (\n"
               "SELECT ct.card_id AS card_id, (" +
               typeCode +
               ") AS type_code\n"
               "FROM card_types ct\n"
               "JOIN tcg_types t ON t.id = ct.tcg_type_id\n"
               "WHERE (" +
               typeCode +
               ") IS NOT NULL\n"
               "UNION\n"
               "SELECT cp.card_id, st.code\n"
               "FROM card_pokemon cp\n"
               "JOIN pokemon_species_type_links links ON links.pokemon_id = cp.pokemon_id\n"
               "JOIN pokemon_species_types st ON st.id = links.species_type_id\n"
               ")\n"
               "SELECT m.type_code,\n"
               "COUNT(DISTINCT ci.card_id),\n"
               "COALESCE(SUM(ci.quantity), 0)\n"
               "FROM collection_items ci\n"
               "JOIN membership m ON m.card_id = ci.card_id\n"
               "GROUP BY m.type_code;";
    }();
    std::vector<CollectionTypeCount> counts;
    // Creates an entry for each type up front, so types without owned cards still appear in the
    // result.
    for (const auto type : allPokemonTypeClassifications()) {
        counts.push_back(CollectionTypeCount{.type = type});
    }
    m_db.query(sql, {}, [&](SQLiteStatement& row) {
        const auto code = row.text(0);
        const auto type = code ? pokemonTypeClassificationFromString(*code) : std::nullopt;
        if (type) {
            // Uses the enum value as the index, which holds only while the list of all types
            // follows the enum's order without gaps. Codes that do not parse were filtered out
            // just before.
            auto& entry = counts[static_cast<std::size_t>(*type)];
            entry.uniqueCards = row.optionalInt64(1).value_or(0);
            entry.ownedCopies = row.optionalInt64(2).value_or(0);
        }
        // The rows are consumed as a side effect; the mapper has to return something, and the
        // collected zeros are discarded.
        return 0;
    });
    return counts;
}

// A copy ranks by its latest acquisition, or by its creation when it has none. Ranking every copy costs a pass over
// the whole collection, so only two short lists are ranked: the copies of the newest acquisitions, and the newest
// copies without one, read only down to the last rank the first list fills.
std::vector<CollectionItemRecord> CollectionStore::recentlyAddedCollection(std::int64_t limit)
{
    // Begins with a bare column name, so each use puts an alias and a dot directly before it.
    static const std::string acquisition = "event_type IN ('cardAdded', 'quantityIncreased', 'imported', 'restored')";
    // The record read joins its catalog rows, so a copy without them is never listed and takes no place.
    static const std::string listable = "EXISTS (SELECT 1 FROM cards lc JOIN sets ls ON ls.id = lc.set_id"
                                        " JOIN series lsr ON lsr.id = ls.series_id WHERE lc.id = ";
    // With a limit of 3 and acquisitions ranked at times 9, 7 and 5, a copy without an acquisition
    // that was created before 5 cannot reach the final list, so the second list stops there. Both
    // lists are then merged, sorted and cut to the limit again. Ties fall to the higher id in the
    // merge and in the final order alike. Every limit is written as ?1, so a single bound value
    // serves them all.
    static const std::string sql =
        "WITH newest_acquired AS ("
        "\nSELECT DISTINCT item_id FROM ("
        "\nSELECT a.collection_item_id AS item_id FROM collection_activity a INDEXED BY idx_collection_activity_created"
        "\nJOIN collection_items ai ON ai.id = a.collection_item_id"
        "\nWHERE a." +
        acquisition + " AND " + listable +
        "ai.card_id)"
        "\nORDER BY a.created_at DESC)"
        "\nLIMIT ?1),"
        "\nacquired_ranks AS ("
        "\nSELECT item_id, (SELECT MAX(ra.created_at) FROM collection_activity ra"
        "\nWHERE ra.collection_item_id = item_id AND ra." +
        acquisition +
        ") AS ranked_at FROM newest_acquired),"
        "\nlowest_rank AS (SELECT CASE WHEN COUNT(*) < ?1 THEN '' ELSE MIN(ranked_at) END AS ranked_at"
        " FROM acquired_ranks),"
        "\nunacquired_ranks AS ("
        "\nSELECT ui.id AS item_id, ui.created_at AS ranked_at"
        "\nFROM collection_items ui INDEXED BY idx_collection_items_created_desc"
        "\nWHERE ui.created_at >= (SELECT ranked_at FROM lowest_rank)"
        "\nAND NOT EXISTS (SELECT 1 FROM collection_activity ua WHERE ua.collection_item_id = ui.id AND ua." +
        acquisition + ") AND " + listable +
        "ui.card_id)"
        "\nORDER BY ui.created_at DESC, ui.id DESC LIMIT ?1),"
        "\nranked AS ("
        "\nSELECT item_id, ranked_at FROM acquired_ranks UNION ALL SELECT item_id, ranked_at FROM unacquired_ranks"
        "\nORDER BY ranked_at DESC, item_id DESC LIMIT ?1)\n" +
        SQL::collectionRecordSelect() +
        "\nJOIN ranked ON ranked.item_id = ci.id"
        "\nORDER BY ranked.ranked_at DESC, ci.id DESC;";
    return m_db.query(
        sql, [&](SQLiteStatement& s) { bindAll(s, limit); },
        byColumnName([](const SQLiteRowReader& row) { return mapCollectionRecord(row); }));
}

// Gives nullopt when the set is unknown or its series is missing. The counts are separate
// subqueries, so a set with no owned cards still returns a row with zeros, and joining cards to
// copies cannot multiply the catalog count.
std::optional<SetCollectionCount> CollectionStore::setCollectionCount(const SetID& setID)
{
    return m_db.queryOne(
        "SELECT st.id, st.name, s.name, st.official_card_count,\n"
        "(SELECT COUNT(*) FROM cards WHERE set_id = st.id),\n"
        "(SELECT COUNT(DISTINCT ci.card_id) FROM collection_items ci JOIN cards c2 ON c2.id = ci.card_id WHERE "
        "c2.set_id = st.id),\n"
        "(SELECT COALESCE(SUM(ci.quantity), 0) FROM collection_items ci JOIN cards c2 ON c2.id = ci.card_id WHERE "
        "c2.set_id = st.id)\n"
        "FROM sets st\n"
        "JOIN series s ON s.id = st.series_id\n"
        "WHERE st.id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, setID.rawValue()); },
        [](SQLiteStatement& row) {
            // The official count stays absent when it is not stored, which keeps "unknown"
            // distinct from 0.
            return SetCollectionCount{
                .id = SetID(row.text(0).value_or("")),
                .name = row.text(1).value_or(""),
                .seriesName = row.text(2).value_or(""),
                .officialCardCount = row.optionalInt64(3),
                .catalogCardCount = row.optionalInt64(4).value_or(0),
                .uniqueOwned = row.optionalInt64(5).value_or(0),
                .totalPhysical = row.optionalInt64(6).value_or(0),
            };
        });
}

// Adds up the copies of the card over all variants. SUM over no rows is NULL, which COALESCE turns
// into 0 for a card that is not owned.
std::int64_t CollectionStore::ownedQuantity(const CardID& cardID)
{
    return m_db.scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM collection_items WHERE card_id = ?;",
                          [&](SQLiteStatement& s) { bindAll(s, cardID.rawValue()); });
}

std::vector<CollectionLanguage> CollectionStore::collectionLanguages()
{
    return m_db.query("SELECT id, code, name, sort_order FROM languages ORDER BY sort_order, name;", {},
                      [](SQLiteStatement& row) {
                          return CollectionLanguage{
                              .id = LanguageID(row.text(0).value_or("")),
                              .code = row.text(1).value_or(""),
                              .name = row.text(2).value_or(""),
                              .sortOrder = row.optionalInt64(3).value_or(0),
                          };
                      });
}

// Counts stored rows, whereas collectionCardCount adds their quantities: one row with quantity 3
// is 1 here and 3 there.
std::int64_t CollectionStore::collectionItemCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM collection_items;");
}

std::int64_t CollectionStore::collectionCardCount()
{
    return checkedQuantitySum(m_db, "");
}

} // namespace tessavane
