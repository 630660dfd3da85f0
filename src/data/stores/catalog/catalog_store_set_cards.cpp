/*
 * Reads the card summaries of one set, either whole for browsing or page by page. The browse path
 * runs one main select, gathers hit points, rarity order, types and foil types in maps keyed by
 * card id, and then merges them into the summaries. The paged path returns the mapped rows without
 * these additions and continues after the cursor it is given. Both order by the collector number's
 * integer value, then its text, then the card id.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_maps.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog/catalog_summary_completion.h"
#include "models/catalog/card_cursor.h"
#include "models/catalog/foil_type.h"

#include <algorithm>
#include <unordered_map>

namespace tessavane {

std::vector<CatalogCardSummary> CatalogStore::setBrowseCards(const SetID& setID)
{
    // Held over all four queries, so the maps describe the same cards as the summaries.
    auto access = m_db.exclusiveAccess();
    const auto bindSet = [&setID](SQLiteStatement& statement) { bindAll(statement, setID.rawValue()); };
    // The cast reads leading digits, so "9" comes before "10", "12a" counts as 12 and a number
    // that starts with a letter counts as 0. The text and then the id settle ties.
    auto summaries = m_db.query(SQL::cardSummarySelect() +
                                    " WHERE c.set_id = ?"
                                    " ORDER BY CAST(c.collector_number AS INTEGER), c.collector_number, c.id;",
                                bindSet, byColumnName(mapCardSummary));
    if (summaries.empty()) {
        return summaries;
    }

    // Cards whose value is NULL get no entry, and their summaries keep what the main select gave
    // them.
    std::unordered_map<std::string, std::int64_t> hitPoints;
    std::unordered_map<std::string, std::int64_t> raritySortOrders;
    {
        // The LEFT JOIN keeps cards without a rarity, whose hit points would otherwise be lost.
        auto statement = m_db.prepare("SELECT c.id, c.hp, r.sort_order FROM cards c "
                                      "LEFT JOIN rarities r ON r.id = c.rarity_id WHERE c.set_id = ?;");
        bindSet(statement);
        while (statement.step()) {
            const auto id = statement.string(0);
            if (const auto hp = statement.optionalInt64(1)) {
                hitPoints[id] = *hp;
            }
            if (const auto order = statement.optionalInt64(2)) {
                raritySortOrders[id] = *order;
            }
        }
    }

    // Rows arrive in display order and are appended, so each list keeps that order. It matters
    // below, where the leading type is worked out from the list.
    std::unordered_map<std::string, std::vector<TCGType>> types;
    {
        std::string sql = "SELECT ct.card_id, ";
        sql += CatalogSummaryCompletion::tcgTypeColumns;
        sql += " FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id JOIN cards c ON c.id = ct.card_id "
               "WHERE c.set_id = ? ORDER BY ct.display_order, t.sort_order, t.name COLLATE NOCASE;";
        auto statement = m_db.prepare(sql);
        bindSet(statement);
        while (statement.step()) {
            // Column 0 is the card id, so the type columns start at 1.
            types[statement.string(0)].push_back(CatalogSummaryCompletion::mapTCGType(statement, 1));
        }
    }

    std::unordered_map<std::string, std::vector<FoilType>> foilTypes;
    {
        auto statement =
            m_db.prepare("SELECT cv.card_id, cv.provider_variant_key, cv.display_name FROM card_variants cv "
                         "JOIN cards c ON c.id = cv.card_id WHERE c.set_id = ?;");
        bindSet(statement);
        while (statement.step()) {
            CardVariant variant;
            variant.cardID = CardID(statement.string(0));
            variant.providerVariantKey = statement.text(1);
            variant.displayName = statement.string(2);
            const auto foilType = foilTypeFromVariant(variant);
            if (!foilType) {
                continue;
            }
            auto& list = foilTypes[variant.cardID.rawValue()];
            // Several variants of a card can map to the same foil type, which is listed once.
            if (std::find(list.begin(), list.end(), *foilType) == list.end()) {
                list.push_back(*foilType);
            }
        }
    }

    for (auto& summary : summaries) {
        const auto& id = summary.id.rawValue();
        if (const auto found = hitPoints.find(id); found != hitPoints.end()) {
            summary.hp = found->second;
        }
        if (const auto found = raritySortOrders.find(id); found != raritySortOrders.end()) {
            summary.raritySortOrder = found->second;
        }
        if (auto found = types.find(id); found != types.end()) {
            summary.tcgTypes = std::move(found->second);
        }
        if (auto found = foilTypes.find(id); found != foilTypes.end()) {
            summary.availableFoilTypes = std::move(found->second);
        }
        // Has to come after the types are assigned: they are looked at first, and the code already
        // in the summary is the fallback.
        summary.primaryTypeCode = CatalogSummaryCompletion::resolvedPrimaryTypeCode(summary);
    }
    return summaries;
}

// Pages by position in the order instead of by offset: the caller passes the last card it has, and
// the rows after it follow. After (12, "12", id) comes a card numbered "12a", since the integers
// are equal and its text is greater. A missing number sorts as 0 and empty text.
std::vector<CatalogCardSummary> CatalogStore::cardSummaries(const SetID& setID, const std::optional<CardCursor>& after,
                                                            std::int64_t limit)
{
    // The three keys of the order, each never NULL, so a row comparison orders every card.
    static const std::string numberValue = "CAST(COALESCE(c.collector_number, '') AS INTEGER)";
    static const std::string number = "COALESCE(c.collector_number, '')";
    std::string sql = SQL::cardSummarySelect() + " WHERE c.set_id = ?";
    if (after) {
        // Uses the same expressions in the same sequence as the ORDER BY; if the two differed,
        // pages could skip or repeat cards.
        sql += " AND (" + numberValue + ", " + number + ", c.id) > (?, ?, ?)";
    }
    sql += " ORDER BY " + numberValue + ", " + number + ", c.id LIMIT ?;";
    return m_db.query(
        sql,
        [&](SQLiteStatement& statement) {
            // The cursor adds three placeholders between the set id and the limit, so the bound
            // values must follow the same test as the SQL. SQLite takes a negative LIMIT as no
            // limit, hence the clamp to 0, which returns no rows.
            if (after) {
                bindAll(statement, setID.rawValue(), after->numberValue, after->collectorNumber, after->id.rawValue(),
                        std::max<std::int64_t>(limit, 0));
            } else {
                bindAll(statement, setID.rawValue(), std::max<std::int64_t>(limit, 0));
            }
        },
        byColumnName(mapCardSummary));
}

} // namespace tessavane
