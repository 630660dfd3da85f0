#pragma once

#include "data/database/sqlite_database.h"

namespace tessavane::testing {

// One series, set and card (Base Set's Alakazam): enough for the catalog to count as ready.
inline void insertOneCatalogCard(SQLiteDatabase& database)
{
    database.execute("INSERT INTO series (id, name, provider, provider_series_id) VALUES ('s1', 'Base', 'tcgdex', "
                     "'base');"
                     "INSERT INTO sets (id, series_id, name, provider, provider_set_id) VALUES ('set1', 's1', "
                     "'Base Set', 'tcgdex', 'base1');"
                     "INSERT INTO cards (id, set_id, name, provider_card_id, primary_provider, created_at, "
                     "updated_at) VALUES ('card.tcgdex.base1-1', 'set1', 'Alakazam', 'base1-1', 'tcgdex', "
                     "'2026-01-01', '2026-01-01');");
}

} // namespace tessavane::testing
