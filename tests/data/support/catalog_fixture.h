#pragma once

#include "data/database/sqlite_database.h"
#include "support/test_environment.h"

#include <memory>
#include <string>

namespace tessavane::testing {

// Row keys of the small catalog, for tests that look rows up directly.
namespace CatalogFixtureKeys {
inline constexpr char baseSeries[] = "series.tcgdex.base";
inline constexpr char scarletVioletSeries[] = "series.tcgdex.sv";
inline constexpr char userSeries[] = "series.user.my-binders";

inline constexpr char baseSet[] = "set.tcgdex.base1";
inline constexpr char jungleSet[] = "set.tcgdex.base2";
inline constexpr char scarletVioletSet[] = "set.tcgdex.sv01";
// Carries a set_overrides row: name "Flames of Obsidian", printed name "OBF", release "2023-08-12", 230 cards.
inline constexpr char obsidianFlamesSet[] = "set.tcgdex.sv03";
inline constexpr char userSet[] = "set.user.binder-finds";

inline constexpr char charizard[] = "card.tcgdex.base1-4";
inline constexpr char raichu[] = "card.tcgdex.base1-14";
inline constexpr char farfetchdBase[] = "card.tcgdex.base1-27";
inline constexpr char pikachuBase[] = "card.tcgdex.base1-58";
inline constexpr char fireEnergy[] = "card.tcgdex.base1-98";
inline constexpr char mrMime[] = "card.tcgdex.base2-6";
inline constexpr char pikachuScarletViolet[] = "card.tcgdex.sv01-062";
inline constexpr char farfetchdCurly[] = "card.tcgdex.sv01-150";
inline constexpr char typeNull[] = "card.tcgdex.sv01-160";
inline constexpr char professorsResearch[] = "card.tcgdex.sv01-189";
inline constexpr char hoOh[] = "card.tcgdex.sv03-030";
inline constexpr char charizardEx[] = "card.tcgdex.sv03-125";
inline constexpr char userPikachu[] = "card.user.binder-1";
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

// Adds the Base Set's Charmander (Basic) and Charmeleon (Stage 1, evolves from Charmander) with their species, so
// the set holds the whole line up to its Charizard.
void addBaseSetCharmanderLine(SQLiteDatabase& database);

} // namespace tessavane::testing
