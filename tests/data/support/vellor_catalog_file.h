#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tessavane::testing {

// One series, one set and two cards of the provider "tcgdex", under keys the small catalog fixture also uses.
inline constexpr std::string_view vellorCatalogRows = R"SQL(
INSERT INTO series (id, provider, provider_series_id, name, language)
VALUES ('series.tcgdex.base', 'tcgdex', 'base', 'Base', 'en');
INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count, language)
VALUES ('set.tcgdex.base1', 'tcgdex', 'base1', 'series.tcgdex.base', 'Base Set', 102, 'en');
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, hp, is_hydrated,
                   created_at, updated_at)
VALUES ('card.tcgdex.base1-4', 'tcgdex', 'base1-4', 'set.tcgdex.base1', 'Charizard', '4', 120, 1,
        '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z'),
       ('card.tcgdex.base1-2', 'tcgdex', 'base1-2', 'set.tcgdex.base1', 'Blastoise', '2', 100, 1,
        '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z');
)SQL";

// A reference catalog database as a release carries it: the full schema at user version 1, the package's
// identity for `release`, the given rows and a full-text row per card.
inline void writeVellorCatalog(const std::filesystem::path& file, std::string_view release,
                               std::string_view rows = vellorCatalogRows)
{
    std::filesystem::create_directories(file.parent_path());
    SQLiteDatabase catalog(file);
    catalog.open();
    catalog.ensureSchema("1.0.0");
    catalog.execute(rows);
    catalog.execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES "
                    "('schema_version', '1'), ('schema_name', 'Tessavane Catalog Schema v1'), "
                    "('catalog_id', 'tessavane-kit'), ('release', '" +
                    std::string(release) + "');");
    CatalogStore(catalog).rebuildCardsSearchIndex();
    catalog.setSchemaVersion(1);
    catalog.execute("PRAGMA journal_mode = DELETE;");
    catalog.close();
}

// What a projection that copied only series, sets, cards, images and variants left behind: no species, energy
// types or card facts, no record of having brought them, and a full-text index without them.
inline void forgetCatalogFacts(SQLiteDatabase& main)
{
    main.execute("DELETE FROM card_attack_costs; DELETE FROM card_attacks; DELETE FROM card_abilities;"
                 "DELETE FROM card_weaknesses; DELETE FROM card_resistances; DELETE FROM card_subtypes;"
                 "DELETE FROM card_types; DELETE FROM card_pokemon; DELETE FROM tcg_type_aliases;"
                 "DELETE FROM pokemon; DELETE FROM tcg_types;"
                 "DELETE FROM database_metadata WHERE key = 'vellor_catalog_facts_release';");
    CatalogStore(main).rebuildCardsSearchIndex();
}

} // namespace tessavane::testing
