/*
 * Builds the SQL that reads catalog cards for recognition and turns each result row into a card.
 * The select list, the column positions and the row mapping form one contract: a column added or
 * moved in the query must move in the other two as well. The candidate and count statements share
 * the same source tables and the same filter, so with the same predicate and limit they cover the
 * same cards.
 */
#include "data/stores/recognition/recognition_catalog_row_mapping.h"

namespace tessavane {
namespace {

// Positions of the base query's select list.
enum RecognitionRowColumn : int {
    // Starts at 0, as SQLite numbers result columns, and each later position follows by one; an
    // entry inserted midway shifts all those below it.
    rowColumnID,
    rowColumnName,
    rowColumnCollectorNumber,
    rowColumnSetTotal,
    rowColumnHP,
    rowColumnRegulationCode,
    rowColumnIllustrator,
    rowColumnAttackNames,
    rowColumnSetName,
    rowColumnSeriesName,
    rowColumnRarity,
    rowColumnSmallImage,
    rowColumnLargeImage,
    rowColumnSupertype,
    rowColumnStage,
    rowColumnPrimarySubtype,
    rowColumnTypeNames,
    rowColumnSetID,
    rowColumnSetAbbreviation,
    rowColumnSetCode,
    rowColumnProviderSetID,
    rowColumnAbilityNames,
};

// Attack, ability and type names come packed into one text, separated by U+001F.
std::vector<std::string> unpackedRowNames(const std::optional<std::string>& packed)
{
    std::vector<std::string> names;
    if (!packed) {
        return names;
    }
    // A view into the packed text, which outlives the loop; each piece is copied into the list.
    // "A", U+001F, U+001F, "B" gives "A" and "B", since the empty piece between the separators is
    // dropped.
    std::string_view rest(*packed);
    while (!rest.empty()) {
        const auto separator = rest.find('\x1f');
        const auto piece = rest.substr(0, separator);
        if (!piece.empty()) {
            names.emplace_back(piece);
        }
        // The last piece has no separator after it. Leaving here also keeps npos + 1, which wraps
        // to 0, from removing nothing and looping forever.
        if (separator == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(separator + 1);
    }
    return names;
}

} // namespace

const std::string& RecognitionCatalogRowSQL::baseRowQuery()
{
    // Attacks, types, abilities and pictures come from subqueries rather than joins, so a card
    // with three attacks is still one row and counts once against the limit. GROUP_CONCAT over no
    // rows is NULL, which COALESCE turns into an empty text; a missing picture stays NULL. No
    // subquery has an ORDER BY, so the order of the packed names is not guaranteed.
    static const std::string query =
        "SELECT c.id, c.name, c.collector_number, c.set_total, c.hp, rm.code, a.name,\n"
        "       COALESCE((SELECT GROUP_CONCAT(name, char(31)) FROM card_attacks WHERE card_id = c.id), ''),\n"
        "       st.name, s.name, r.name,\n"
        "       (SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardSmall' LIMIT 1),\n"
        "       (SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardLarge' LIMIT 1),\n"
        "       c.supertype, c.stage, c.primary_subtype,\n"
        "       COALESCE((SELECT GROUP_CONCAT(t.name, char(31)) FROM card_types ct JOIN tcg_types t ON t.id = "
        "ct.tcg_type_id WHERE ct.card_id = c.id), ''),\n"
        "       st.id, st.abbreviation, st.set_code, st.provider_set_id,\n"
        "       COALESCE((SELECT GROUP_CONCAT(name, char(31)) FROM card_abilities WHERE card_id = c.id), '')\n" +
        rowSourceClause();
    return query;
}

const std::string& RecognitionCatalogRowSQL::rowSourceClause()
{
    // Rarity, illustrator and regulation mark are left joins, so a card lacking them still appears
    // with NULL in those columns.
    static const std::string clause = "FROM cards c\n"
                                      "JOIN sets st ON st.id = c.set_id\n"
                                      "JOIN series s ON s.id = st.series_id\n"
                                      "LEFT JOIN rarities r ON r.id = c.rarity_id\n"
                                      "LEFT JOIN artists a ON a.id = c.illustrator_id\n"
                                      "LEFT JOIN regulation_marks rm ON rm.id = c.regulation_mark_id\n";
    return clause;
}

namespace {

std::string recognitionRowFilter(std::string_view predicate, bool joinFTS)
{
    std::string sql = joinFTS ? "JOIN cards_fts ON cards_fts.card_id = c.id" : "";
    sql += "\nWHERE ";
    sql += predicate;
    // The bare parameter takes the number after the highest one used in the predicate: with ?1 and
    // ?2 there, the limit binds at 3.
    sql += "\nLIMIT ?";
    return sql;
}

} // namespace

std::string RecognitionCatalogRowSQL::candidateStatement(std::string_view predicate, bool joinFTS)
{
    return baseRowQuery() + recognitionRowFilter(predicate, joinFTS) + ";";
}

std::string RecognitionCatalogRowSQL::countStatement(std::string_view predicate, bool joinFTS,
                                                     std::optional<std::string_view> scanIndex)
{
    // A copy, because the shared clause must stay unchanged for the other statements.
    auto source = rowSourceClause();
    if (scanIndex) {
        constexpr std::string_view cardsTable = "FROM cards c";
        // INDEXED BY has to follow the table's alias directly, hence the insertion right after
        // "FROM cards c"; the clause must keep starting with exactly that text. SQLite refuses to
        // prepare the statement when the named index does not exist or cannot be used.
        source.insert(cardsTable.size(), " INDEXED BY " + std::string(*scanIndex));
    }
    // The limit sits inside the subquery, so it caps the rows counted: 50 matches with a limit of
    // 20 give 20.
    return "SELECT COUNT(*) FROM (SELECT 1\n" + source + recognitionRowFilter(predicate, joinFTS) + ");";
}

RecognitionCatalogRow mapRecognitionCatalogRow(const SQLiteStatement& row)
{
    RecognitionCatalogRow card;
    card.id = CardID(row.string(rowColumnID));
    card.name = row.string(rowColumnName);
    card.collectorNumber = row.text(rowColumnCollectorNumber);
    card.setTotal = row.optionalInt64(rowColumnSetTotal);
    card.hp = row.optionalInt64(rowColumnHP);
    card.regulationCode = row.text(rowColumnRegulationCode);
    card.illustratorName = row.text(rowColumnIllustrator);
    card.attackNames = unpackedRowNames(row.text(rowColumnAttackNames));
    card.setName = row.string(rowColumnSetName);
    card.seriesName = row.string(rowColumnSeriesName);
    card.rarityName = row.text(rowColumnRarity);
    card.smallImageURL = row.url(rowColumnSmallImage);
    card.largeImageURL = row.url(rowColumnLargeImage);
    card.supertype = row.text(rowColumnSupertype);
    card.stage = row.text(rowColumnStage);
    card.primarySubtype = row.text(rowColumnPrimarySubtype);
    card.tcgTypeNames = unpackedRowNames(row.text(rowColumnTypeNames));
    // The identifier is wrapped in its own type only when the column holds a value; otherwise the
    // card's set stays as default-constructed.
    if (auto setID = row.text(rowColumnSetID)) {
        card.setID = SetID(std::move(*setID));
    }
    card.setAbbreviation = row.text(rowColumnSetAbbreviation);
    card.setCode = row.text(rowColumnSetCode);
    card.providerSetID = row.text(rowColumnProviderSetID);
    card.abilityNames = unpackedRowNames(row.text(rowColumnAbilityNames));
    return card;
}

} // namespace tessavane
