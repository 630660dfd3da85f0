#pragma once

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/support/catalog_fixture.h"
#include "features/pokedex/pokedex_view_model.h"

#include <memory>

namespace tessavane::testing {

// A species summary row with the counts the rules read.
inline PokemonCollectionSummary pokedexRow(const char* id, const char* name, std::optional<std::int64_t> number,
                                           std::int64_t uniqueOwned = 0, std::int64_t copies = 0)
{
    PokemonCollectionSummary row;
    row.id = PokemonID(id);
    row.name = name;
    row.nationalPokedexID = number;
    row.knownCards = std::max<std::int64_t>(uniqueOwned, 1);
    row.uniqueOwned = uniqueOwned;
    row.physicalCopies = copies;
    row.catalogCompletion = PokemonCollectionSummary::completion(uniqueOwned, row.knownCards);
    return row;
}

// The small catalog behind the Pokédex pages: settings through the facade, coverage and species through the stores.
struct PokedexFixture {
    PokedexDependencies dependencies() { return {facade->settings().get(), &coverage, &species}; }
    SQLiteDatabase& database() { return catalog.database(); }
    void storeItemsPerPage(std::int64_t size)
    {
        auto settings = facade->settings()->load();
        settings.itemsPerPage = size;
        facade->settings()->save(settings);
    }
    // Adds `count` numbered species without cards ("Extra 0" at number 2000 ...).
    void addNumberedSpecies(int count)
    {
        for (int index = 0; index < count; ++index) {
            database().run("INSERT INTO pokemon (id, national_pokedex_id, name, created_at, updated_at) "
                           "VALUES (?, ?, ?, '2024-01-01', '2024-01-01');",
                           [index](SQLiteStatement& statement) {
                               statement.bind("pokemon.extra." + std::to_string(index), 1);
                               statement.bind(std::int64_t{2000 + index}, 2);
                               statement.bind("Extra " + std::to_string(index), 3);
                           });
        }
    }

    CatalogFixture catalog;
    std::shared_ptr<SQLiteCardRepository> facade = std::make_shared<SQLiteCardRepository>(
        std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}), NotificationCenter::shared());
    CollectionProgressStore coverage{catalog.database()};
    CatalogStore species{catalog.database()};
};

} // namespace tessavane::testing
