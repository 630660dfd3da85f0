/*
 * Supplies catalog rows in two ways: numbered series inserted row by row, for a caller that adds
 * its own sets and cards, and one SQL script holding a whole catalog. Their series ids differ in
 * form, "series.0" against "series.tcgdex.s0".
 */
#include "generated_catalog_rows.h"

namespace tessavane::bench {

// Ids stop at count - 1, so `count` must be above the highest series number the caller's sets
// refer to.
void insertNumberedSeries(SQLiteDatabase& database, int count)
{
    for (int series = 0; series < count; ++series) {
        database.run("INSERT INTO series (id, provider, provider_series_id, name) VALUES (?, 'tcgdex', ?, ?);",
                     [&](SQLiteStatement& statement) {
                         statement.bind("series." + std::to_string(series), 1);
                         statement.bind(std::to_string(series), 2);
                         statement.bind("Series " + std::to_string(series), 3);
                     });
    }
}

const std::string& generatedCatalogRowsSQL()
{
    // Several statements in one string, parents before the rows that name them. Each counter
    // starts at 0 and its limit is the last value, so i < 24 gives 25 rows. Card i = 12345 lands
    // in set t123 as number 45. The last two statements read the whole cards table, so cards
    // already there would get rows too.
    static const std::string sql = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 24)
INSERT INTO series (id, provider, provider_series_id, name, language)
SELECT 'series.tcgdex.s' || i, 'tcgdex', 's' || i, 'Series ' || i, 'en' FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 249)
INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count, language)
SELECT 'set.tcgdex.t' || i, 'tcgdex', 't' || i, 'series.tcgdex.s' || (i % 25), 'Set ' || i, 100, 'en' FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 24999)
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, supertype, hp, stage,
                   rules_text, is_hydrated, created_at, updated_at)
SELECT 'card.tcgdex.t' || (i / 100) || '-' || (i % 100), 'tcgdex', 't' || (i / 100) || '-' || (i % 100),
       'set.tcgdex.t' || (i / 100), 'Card ' || i || ' Pikachu', CAST(i % 100 AS TEXT), 'Pokemon', 60 + i % 200,
       'Basic', 'Does ' || (i % 90) || ' damage to the defending Pokemon.', 1, '2025-01-01T00:00:00.000Z',
       '2025-01-01T00:00:00.000Z'
FROM n;
INSERT INTO card_images (id, card_id, kind, provider, remote_url, created_at, updated_at)
SELECT id || '.image.cardSmall', id, 'cardSmall', 'tcgdex', 'https://assets.example/' || id || '/low.webp', created_at,
       updated_at FROM cards;
INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, is_default, created_at)
SELECT id || '.variant.normal', id, 'tcgdex', 'normal', 'Normal', 1, created_at FROM cards;
)SQL";
    return sql;
}

} // namespace tessavane::bench
