/*
 * Builds the INSERT ... SELECT texts that copy cards into cards_fts. The column list, joins and
 * values stand in one template whose {rowid} marker withRowid fills; each public function then
 * adds its own ending, either a bare semicolon or a WHERE with a single parameter. Every finished
 * text is a function-local static, built on the first call and returned by reference afterwards.
 */
#include "data/stores/catalog/cards_search_index_sql.h"

#include <string_view>

namespace tessavane::CardsSearchIndexSQL {
namespace {

// GROUP_CONCAT over no rows gives NULL, so a card without types falls back to its supertype.
// Joining text with NULL also gives NULL, hence the inner COALESCE calls: an attack without text
// still contributes its name. The text ends without a semicolon so that a WHERE can follow.
constexpr std::string_view insertSelect = R"SQL(
INSERT INTO cards_fts (rowid, card_id, name, printed_name, collector_number, pokemon_names, set_name, series_name, rarity,
                       artist, card_type, stage, suffix, pokedex_ids, attacks, abilities, rules_text, flavor_text,
                       regulation_mark)
SELECT
    {rowid},
    c.id,
    c.name,
    COALESCE(c.printed_name, ''),
    COALESCE(c.collector_number, ''),
    COALESCE((SELECT GROUP_CONCAT(p.name, ' ') FROM card_pokemon cp JOIN pokemon p ON p.id = cp.pokemon_id
              WHERE cp.card_id = c.id), ''),
    s.name,
    sr.name,
    COALESCE(r.name, ''),
    COALESCE(a.name, ''),
    COALESCE((SELECT GROUP_CONCAT(t.name || ' ' || COALESCE((SELECT GROUP_CONCAT(ta.localized_name, ' ')
                                                              FROM tcg_type_aliases ta
                                                              WHERE ta.tcg_type_id = t.id), ''), ' ')
              FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id
              WHERE ct.card_id = c.id), COALESCE(c.supertype, '')),
    COALESCE(c.stage, ''),
    COALESCE(c.suffix, ''),
    COALESCE((SELECT GROUP_CONCAT(p.national_pokedex_id, ' ') FROM card_pokemon cp
              JOIN pokemon p ON p.id = cp.pokemon_id WHERE cp.card_id = c.id), ''),
    COALESCE((SELECT GROUP_CONCAT(ca.name || ' ' || COALESCE(ca.text, ''), ' ') FROM card_attacks ca
              WHERE ca.card_id = c.id), ''),
    COALESCE((SELECT GROUP_CONCAT(cb.name || ' ' || COALESCE(cb.text, ''), ' ') FROM card_abilities cb
              WHERE cb.card_id = c.id), ''),
    COALESCE(c.rules_text, ''),
    COALESCE(c.flavor_text, ''),
    COALESCE(rm.code, '')
FROM cards c
JOIN sets s ON s.id = c.set_id
JOIN series sr ON sr.id = s.series_id
LEFT JOIN rarities r ON r.id = c.rarity_id
LEFT JOIN artists a ON a.id = c.illustrator_id
LEFT JOIN regulation_marks rm ON rm.id = c.regulation_mark_id)SQL";

std::string withRowid(std::string_view rowid)
{
    std::string sql(insertSelect);
    const std::string_view marker = "{rowid}";
    // Replaces the first marker only, so the template must hold exactly one; without any, replace
    // would throw std::out_of_range.
    sql.replace(sql.find(marker), marker.size(), rowid);
    return sql;
}

} // namespace

// Uses c.rowid unchecked, so a row already at that rowid makes the insert fail.
const std::string& insertAllCards()
{
    static const std::string sql = withRowid("c.rowid") + ";";
    return sql;
}

// The card's own earlier row also counts as holding the slot: unless it is deleted first, the card
// ends up with two rows.
const std::string& insertCard()
{
    // A slot held by another row (an index written without the rule) leaves the choice to FTS5.
    static const std::string sql =
        withRowid("CASE WHEN EXISTS (SELECT 1 FROM cards_fts WHERE rowid = c.rowid) THEN NULL ELSE c.rowid END") +
        "\nWHERE c.id = ?;";
    return sql;
}

const std::string& insertListedCards()
{
    // IN tests membership, so a key repeated in the array still inserts its card once.
    static const std::string sql =
        withRowid("CASE WHEN EXISTS (SELECT 1 FROM cards_fts WHERE rowid = c.rowid) THEN NULL ELSE c.rowid END") +
        "\nWHERE c.id IN (SELECT value FROM json_each(?));";
    return sql;
}

} // namespace tessavane::CardsSearchIndexSQL
