#pragma once

#include "data/database/sqlite_database.h"
#include "support/test_environment.h"

#include <memory>
#include <string>

namespace tessavane::testing {

// Row keys of the small catalog, for tests that look rows up directly.
namespace CatalogFixtureKeys {
inline constexpr const char* baseSeries = "series.tcgdex.base";
inline constexpr const char* scarletVioletSeries = "series.tcgdex.sv";
inline constexpr const char* userSeries = "series.user.my-binders";

inline constexpr const char* baseSet = "set.tcgdex.base1";
inline constexpr const char* jungleSet = "set.tcgdex.base2";
inline constexpr const char* scarletVioletSet = "set.tcgdex.sv01";
// Carries a set_overrides row: name "Flames of Obsidian", printed name "OBF", release "2023-08-12", 230 cards.
inline constexpr const char* obsidianFlamesSet = "set.tcgdex.sv03";
inline constexpr const char* userSet = "set.user.binder-finds";

inline constexpr const char* charizard = "card.tcgdex.base1-4";
inline constexpr const char* raichu = "card.tcgdex.base1-14";
inline constexpr const char* farfetchdBase = "card.tcgdex.base1-27";
inline constexpr const char* pikachuBase = "card.tcgdex.base1-58";
inline constexpr const char* fireEnergy = "card.tcgdex.base1-98";
inline constexpr const char* mrMime = "card.tcgdex.base2-6";
inline constexpr const char* pikachuScarletViolet = "card.tcgdex.sv01-62";
inline constexpr const char* farfetchdCurly = "card.tcgdex.sv01-150";
inline constexpr const char* typeNull = "card.tcgdex.sv01-160";
inline constexpr const char* professorsResearch = "card.tcgdex.sv01-189";
inline constexpr const char* hoOh = "card.tcgdex.sv03-30";
inline constexpr const char* charizardEx = "card.tcgdex.sv03-125";
inline constexpr const char* userPikachu = "card.user.binder-1";
} // namespace CatalogFixtureKeys

// A temporary database with the full schema and a small catalog: 5 series-bound sets under 3 series (one series
// and set of the provider "user", one set with overrides), 13 cards with species, types, attacks and costs,
// abilities, weaknesses, resistances, variants, images and their cards_fts rows. Owned copies: 2 of Charizard
// (one marked for trade), 1 of Pikachu (base); Mr. Mime is on the default wishlist.
class CatalogFixture {
public:
    CatalogFixture();

    SQLiteDatabase& database() { return *m_database; }
    const std::filesystem::path& folder() const { return m_folder.path(); }

    static constexpr int cardCount = 13;
    static constexpr int userCardCount = 1;

private:
    TemporaryDirectory m_folder;
    std::unique_ptr<SQLiteDatabase> m_database;
};

// Fills an open database that already has the schema; used by CatalogFixture.
void fillSmallCatalog(SQLiteDatabase& database);

} // namespace tessavane::testing
