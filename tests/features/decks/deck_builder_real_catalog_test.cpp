/*
 * Checks against an installed real catalog that the deck builder's search leaves out cards of the
 * "tcgp" series. The same text is searched twice in one store, first with a plain query and then
 * with the query the builder makes, and each hit is traced back to its series.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "features/decks/deck_builder_view_model.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/test_environment.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::InstalledRealCatalog;

// Follows the card to its set and on to its series. A card for which the joins find no row gives
// an empty string, which does not count as "tcgp".
std::string providerSeriesOfCard(SQLiteDatabase& database, const CardID& card)
{
    return database
        .queryOne(
            "SELECT se.provider_series_id FROM cards c JOIN sets st ON st.id = c.set_id JOIN series se ON se.id = "
            "st.series_id WHERE c.id = ?;",
            [&](SQLiteStatement& statement) { statement.bind(card.rawValue(), 1); },
            [](SQLiteStatement& row) { return row.string(0); })
        .value_or("");
}

TEST(DeckBuilderRealCatalogTest, TheSearchForIonoOffersNoTCGPocketCard)
{
    const auto* catalog = InstalledRealCatalog::shared();
    // The catalog is optional on a machine, so its absence skips the test instead of failing it.
    if (catalog == nullptr) {
        GTEST_SKIP() << InstalledRealCatalog::absentReason;
    }
    // Declared before the database so that the copy is closed before its folder is removed.
    testing::TemporaryDirectory folder;
    const auto database = catalog->openDatabaseCopy(folder.path());
    CatalogStore store(*database);

    // The catalog's own search finds Pocket prints of Iono.
    SearchQuery everything;
    everything.text = "Iono";
    everything.limit = DeckBuilderViewModel::searchLimit;
    const auto all = store.search(everything);
    // Without a Pocket card among the plain results, the check at the end would pass without
    // proving anything.
    ASSERT_TRUE(std::any_of(all.begin(), all.end(), [&](const CatalogCardSummary& card) {
        return providerSeriesOfCard(*database, card.id) == "tcgp";
    }));

    BattleDeck deck;
    deck.id = BattleDeckID("deck.builder.iono");
    deck.formatID = BattleFormatID("unlimited");
    // Empty dependencies and no search repository are enough here, because the builder only
    // composes the query and the test runs it.
    DeckBuilderViewModel builder(deck, DeckScreenDependencies{}, nullptr);
    builder.setQueryText("Iono");
    const auto offered = store.search(builder.searchQuery());
    ASSERT_FALSE(offered.empty());
    for (const auto& card : offered) {
        EXPECT_NE(providerSeriesOfCard(*database, card.id), "tcgp") << card.id.rawValue();
    }
}

} // namespace
} // namespace tessavane
