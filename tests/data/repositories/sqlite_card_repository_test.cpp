#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/repositories/pricing_ledger_memory_participant.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/repositories/valuation_currency_rates.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/catalog_ingest_batch.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_names.h"
#include "models/collection/location_kind.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;

// Keeps the requested cards in call order and does no other work. Tests compare the whole vector,
// so a repeated request or a different order fails as surely as a missing one.
class RecordingArtworkScheduler final : public CatalogArtworkAvailabilityScheduler {
public:
    void scheduleEnsureCatalogArtworkAvailable(const CardID& cardID) override { scheduled.push_back(cardID); }
    std::vector<CardID> scheduled;
};

// Visits the owned copies it holds a price for, as the database pairs them with their cards.
class RecordingPriceValuator final : public CollectionUsablePriceValuator {
public:
    explicit RecordingPriceValuator(SQLiteDatabase& database)
        : m_database(database)
    {
    }

    // Each call appends one entry to currencies and one to valuedCards, so the length of either is
    // the number of valuations asked for. The rates are overwritten and show just the latest call.
    void visitUsableCurrentPrices(const std::string& preferredCurrency, const std::vector<CurrencyRate>& rates,
                                  const std::optional<std::vector<CardID>>& cards, const CopyVisit& visit) override
    {
        currencies.push_back(preferredCurrency);
        lastRates = rates;
        valuedCards.push_back(cards);
        // The rows are gathered into a list before the first visit, so the callback does not run
        // in the middle of reading this query.
        const auto copies = m_database.query("SELECT id, card_id FROM collection_items;", {}, [](SQLiteStatement& row) {
            return std::pair(CollectionItemID(row.string(0)), CardID(row.string(1)));
        });
        for (const auto& [item, card] : copies) {
            const auto price = prices.find(item);
            // A copy without a price is skipped, not visited with an empty one. No card list means
            // no restriction, while a list that is present but empty matches nothing.
            if (price != prices.end() && (!cards || std::ranges::find(*cards, card) != cards->end())) {
                visit(card, item, price->second);
            }
        }
    }

    // Tests keep their own pointer to the valuator and may change this map after attaching it; the
    // next valuation sees the change.
    UsableCurrentPrices prices;
    std::vector<std::string> currencies;
    std::vector<CurrencyRate> lastRates;
    // The cards of each valuation; none when it valued every copy.
    std::vector<std::optional<std::vector<CardID>>> valuedCards;

private:
    SQLiteDatabase& m_database;
};

// Shared setup for the repository tests. Members are destroyed in reverse order of declaration, so
// the repository goes first, then the notification centre it refers to, and the catalog fixture
// that owns the database goes last. Keep that order when adding members.
class SQLiteCardRepositoryTest : public ::testing::Test {
protected:
    // The shared pointer wraps a database that the catalog fixture owns, hence the deleter that
    // does nothing. The initialisers depend on the declaration order too: the fixture must exist
    // before its database can be taken, and the database before the repository.
    SQLiteCardRepositoryTest()
        : m_database(std::shared_ptr<SQLiteDatabase>(&m_catalog.database(), [](SQLiteDatabase*) {}))
        , repository(m_database, notifications)
    {
        artwork = std::make_shared<RecordingArtworkScheduler>();
        repository.attachOwnedCatalogArtworkService(artwork);
        // Counts every collection change posted to this centre, including those from other
        // repositories that a test builds on it. The signal is expected to carry no details, so an
        // observer has to read the collection again to learn what changed.
        notifications.addObserver(NotificationName::collectionDidChange, [this](const Notification& notification) {
            EXPECT_TRUE(notification.userInfo.is_null());
            ++changeSignals;
        });
    }

    SQLiteDatabase& db() { return *m_database; }
    // Lets a test build another repository over the same database, one that it can destroy on its
    // own.
    const std::shared_ptr<SQLiteDatabase>& sharedDatabase() const { return m_database; }

    // Builds an item in memory and stores nothing. Both dates are the same fixed day, and the
    // quantity is not checked here, so a test can pass 0 to provoke the repository's own
    // validation.
    static CollectionItem makeItem(const std::string& id, const std::string& cardID, std::int64_t quantity = 1)
    {
        CollectionItem item;
        item.id = CollectionItemID(id);
        item.cardID = CardID(cardID);
        item.quantity = quantity;
        item.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1};
        item.updatedAt = item.createdAt;
        return item;
    }

    // Reads the table directly instead of asking the repository, so an expectation does not depend
    // on the code that did the write.
    std::int64_t quantityOf(const std::string& itemID)
    {
        return db().scalarInt("SELECT quantity FROM collection_items WHERE id = ?;",
                              [&](SQLiteStatement& statement) { statement.bind(itemID, 1); });
    }

    // Stores one rate for a currency pair. The row id is derived from the pair, for example
    // rate-USD-EUR, and the rate is bound as text, which lets a test write 0.9 without going
    // through a binary fraction.
    void storeRate(const std::string& from, const std::string& to, const std::string& rate)
    {
        db().run("INSERT INTO currency_rates (id, source_currency, destination_currency, rate, rate_timestamp, "
                 "provider) VALUES (?, ?, ?, ?, '2025-01-01T00:00:00.000Z', 'test');",
                 [&](SQLiteStatement& statement) {
                     statement.bind("rate-" + from + "-" + to, 1);
                     statement.bind(from, 2);
                     statement.bind(to, 3);
                     statement.bind(rate, 4);
                 });
    }

private:
    // Must stay ahead of the members below, because the database pointer and the repository refer
    // to what this object owns.
    CatalogFixture m_catalog;
    std::shared_ptr<SQLiteDatabase> m_database;

protected:
    NotificationCenter notifications;
    SQLiteCardRepository repository;
    std::shared_ptr<RecordingArtworkScheduler> artwork;
    int changeSignals = 0;
};

// Runs one table of writes in sequence on one database. Each write must take effect, signal
// exactly once, and request artwork for exactly the listed cards. Inserts, positive increments and
// duplicates request artwork; the other writes request none.
TEST_F(SQLiteCardRepositoryTest, OwnedCopyWritesSignalTheChangeAndFetchArtworkOfNewlyOwnedCards)
{
    // The second function is checked right after the first and proves that the write reached the
    // database. The card list is the full expected artwork queue, so an empty list asserts that
    // nothing was queued.
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<bool()> written;
        std::vector<std::string> artworkCards;
    };
    // Shared by the write and its check: the increment is made under this capture id, and looking
    // the id up afterwards must lead to the item that was incremented.
    const auto capture = UUID::random();
    // The entries depend on each other. The Pikachu copy starts at 1, goes to 3 with the increment
    // of 2, stays at 3 with the increment of 0, and drops to 2 with the decrement. Moving or
    // removing an entry changes the quantities that later ones expect. The increment by zero still
    // signals, although no quantity changes and no artwork is wanted.
    const std::vector<Case> cases{
        {"insert",
         [&] { EXPECT_TRUE(repository.collection()->insert(makeItem("item-new", Keys::raichu))); },
         [&] { return quantityOf("item-new") == 1; },
         {Keys::raichu}},
        {"increment",
         [&] { EXPECT_TRUE(repository.collection()->incrementQuantity(CollectionItemID("item-pikachu-1"), 2)); },
         [&] { return quantityOf("item-pikachu-1") == 3; },
         {Keys::pikachuBase}},
        {"increment from a capture",
         [&] {
             EXPECT_TRUE(repository.collection()->incrementQuantity(CollectionItemID("item-charizard-2"), 1, capture));
         },
         [&] { return repository.collection()->collectionItemID(capture) == CollectionItemID("item-charizard-2"); },
         {Keys::charizard}},
        {"increment by zero",
         [&] { EXPECT_TRUE(repository.collection()->incrementQuantity(CollectionItemID("item-pikachu-1"), 0)); },
         [&] { return quantityOf("item-pikachu-1") == 3; },
         {}},
        {"decrement",
         [&] { EXPECT_TRUE(repository.collection()->incrementQuantity(CollectionItemID("item-pikachu-1"), -1)); },
         [&] { return quantityOf("item-pikachu-1") == 2; },
         {}},
        {"favourite card",
         [&] { repository.collection()->setCardFavorite(CardID(Keys::charizard), true); },
         [&] {
             // Two is the number of Charizard copies in the fixture: marking a card as favourite
             // marks each owned copy of it, not just one row.
             return db().scalarInt("SELECT COUNT(*) FROM collection_items WHERE card_id = ? AND is_favorite = 1;",
                                   [](SQLiteStatement& s) { s.bind(Keys::charizard, 1); }) == 2;
         },
         {}},
        {"favourite cards",
         [&] {
             // Clears the flags set by the previous case. The check counts favourites over the
             // whole table, so a flag left on any other card would fail it as well.
             repository.collection()->setCardFavorite(std::vector{CardID(Keys::charizard), CardID(Keys::pikachuBase)},
                                                      false);
         },
         [&] { return db().scalarInt("SELECT COUNT(*) FROM collection_items WHERE is_favorite = 1;") == 0; },
         {}},
        {"import insert",
         [&] {
             repository.collectionAnalytics()->insertItem(makeItem("item-imported", Keys::mrMime),
                                                          CollectionActivitySource::import);
         },
         [&] { return quantityOf("item-imported") == 1; },
         {Keys::mrMime}},
        {"import increment",
         [&] {
             // Adds 4 to the single copy imported by the previous case, giving 5. Artwork is
             // requested again even though the card is already owned, so the request follows from
             // copies being added and not from the card being new.
             repository.collectionAnalytics()->incrementQuantity(CollectionItemID("item-imported"), 4,
                                                                 CollectionActivitySource::import);
         },
         [&] { return quantityOf("item-imported") == 5; },
         {Keys::mrMime}},
    };
    // Built here but not stored until the last case inserts it, so the cases before that run
    // without this location.
    CollectionLocation binder;
    binder.id = LocationID("loc-binder");
    binder.parentID = CollectionLocation::mainID;
    binder.name = "Binder";
    binder.kind = LocationKind::binder;
    // Filled in by the duplicate case and read by the later ones. The lambdas capture it by
    // reference, so they see the id assigned while the loop runs and not the empty one present
    // when the table is built.
    CollectionItemID copyID;
    const std::vector<Case> moreCases{
        {"update",
         [&] {
             // Takes the stored item and changes a single field before writing it back, so the
             // rest of the item goes back with its stored values.
             auto changed = *repository.collection()->item(CollectionItemID("item-pikachu-1"));
             changed.item.notes = "shiny";
             repository.collection()->update(changed.item);
         },
         [&] { return repository.collection()->item(CollectionItemID("item-pikachu-1"))->item.notes == "shiny"; },
         {}},
        {"duplicate",
         [&] { copyID = repository.collection()->duplicate(CollectionItemID("item-pikachu-1")); },
         [&] { return repository.collection()->item(copyID).has_value(); },
         {Keys::pikachuBase}},
        {"move",
         [&] { repository.collection()->move(copyID, CollectionLocation::mainID, 2, 3); },
         [&] { return repository.collection()->item(copyID)->item.page == 2; },
         {}},
        {"move several",
         [&] {
             // Relies on two earlier cases: the duplicate supplied the first id and the import
             // supplied the second. Two items are moved, yet one signal is expected for the whole
             // batch.
             repository.collection()->move(std::vector{copyID, CollectionItemID("item-imported")}, std::nullopt, 1,
                                           std::nullopt);
         },
         [&] { return repository.collection()->item(CollectionItemID("item-imported"))->item.page == 1; },
         {}},
        {"trade",
         [&] { repository.collection()->setForTrade(copyID, true, std::string("swap")); },
         [&] { return repository.collection()->item(copyID)->item.tradeNotes == "swap"; },
         {}},
        {"trade several",
         [&] { repository.collection()->setForTrade(std::vector{copyID}, false, std::nullopt); },
         [&] { return !repository.collection()->item(copyID)->item.isForTrade; },
         {}},
        {"sale",
         [&] { repository.collection()->setForSale(copyID, true, Decimal::fromString("4.20"), std::nullopt); },
         [&] { return repository.collection()->item(copyID)->item.isForSale; },
         {}},
        {"sale of none",
         [&] {
             // An empty batch is accepted and still signals once. There is no row to look at, so
             // its check simply returns true.
             repository.collection()->setForSale(std::vector<CollectionItemID>{}, true, std::nullopt, std::nullopt);
         },
         [] { return true; },
         {}},
        {"delete",
         [&] { repository.collection()->deleteItem(copyID); },
         [&] { return !repository.collection()->item(copyID).has_value(); },
         {}},
        {"delete several",
         [&] { repository.collection()->deleteItems({CollectionItemID("item-imported")}); },
         [&] { return !repository.collection()->item(CollectionItemID("item-imported")).has_value(); },
         {}},
        {"delete location",
         [&] {
             // This case does three writes, but just the last one is under test. The location must
             // exist before a copy can be moved into it, and it must hold a copy for the deletion
             // to have something to relocate.
             repository.collection()->insertLocation(binder);
             EXPECT_EQ(changeSignals, 0); // a new location changes no owned copy
             repository.collection()->move(CollectionItemID("item-pikachu-1"), binder.id, std::nullopt, std::nullopt);
             // The move has just signalled. Without this reset the loop would count two signals
             // and blame the deletion.
             changeSignals = 0;
             // The second argument names where the copies of the deleted location go; the check
             // below expects the Pikachu copy there instead of deleted along with its binder.
             repository.collection()->deleteLocation(binder.id, CollectionLocation::mainID);
         },
         [&] {
             return !repository.collection()->location(binder.id) &&
                    repository.collection()->item(CollectionItemID("item-pikachu-1"))->item.locationID ==
                        CollectionLocation::mainID;
         },
         {}},
    };
    // The two tables are joined into one run so that the second continues from the rows the first
    // left behind.
    auto allCases = cases;
    allCases.insert(allCases.end(), moreCases.begin(), moreCases.end());
    for (const auto& testCase : allCases) {
        SCOPED_TRACE(testCase.name);
        // Both recorders are cleared before each write, so the expectations below cover this case
        // alone and not what earlier ones left.
        changeSignals = 0;
        artwork->scheduled.clear();
        testCase.write();
        EXPECT_TRUE(testCase.written());
        EXPECT_EQ(changeSignals, 1);
        std::vector<CardID> expectedArtwork;
        for (const auto& card : testCase.artworkCards) {
            expectedArtwork.emplace_back(card);
        }
        EXPECT_EQ(artwork->scheduled, expectedArtwork);
    }
}

// A capture id can be committed once. Using it again through the collection part is refused with
// false, not with an exception, and is silent. An import that meets the same id also adds nothing,
// but it does signal.
TEST_F(SQLiteCardRepositoryTest, ACaptureAlreadyCommittedSignalsOnlyForImports)
{
    auto first = makeItem("item-first", Keys::raichu);
    first.sourceCaptureID = UUID::random();
    ASSERT_TRUE(repository.collection()->insert(first));
    // The first insert signalled and queued artwork itself, so both recorders are emptied before
    // the repeated attempts.
    changeSignals = 0;
    artwork->scheduled.clear();

    auto again = makeItem("item-again", Keys::raichu);
    again.sourceCaptureID = first.sourceCaptureID;
    EXPECT_FALSE(repository.collection()->insert(again));
    // Incrementing under a used capture id is refused in the same way as inserting, even though
    // the item exists and the increase would otherwise be valid.
    EXPECT_FALSE(repository.collection()->incrementQuantity(CollectionItemID("item-first"), 1, *first.sourceCaptureID));
    EXPECT_EQ(changeSignals, 0);
    EXPECT_TRUE(artwork->scheduled.empty());

    repository.collectionAnalytics()->insertItem(again, CollectionActivitySource::import);
    EXPECT_EQ(changeSignals, 1);
    // Together these two checks show that the import neither raised the existing copy to 2 nor
    // created a second row.
    EXPECT_EQ(quantityOf("item-first"), 1);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM collection_items WHERE id = 'item-again';"), 0);
}

// Each write here must fail with a particular kind and detail text. The counters are not reset
// between cases, so the checks after the loop cover all of them at once: no signal, no artwork,
// and the Pikachu copy still at 1.
TEST_F(SQLiteCardRepositoryTest, DatabaseErrorsPassThroughUnchangedAndSignalNothing)
{
    struct Case {
        const char* name;
        std::function<void()> write;
        AppError::Kind kind;
        std::string detail;
    };
    // The limits are tested at and beyond the edge. The Pikachu copy holds 1, so a change of -1
    // would leave 0 and a change of -5 would leave -4; both are rejected with the same message,
    // whether they come from the collection or from an import.
    const std::vector<Case> cases{
        {"insert below one copy", [&] { repository.collection()->insert(makeItem("item-none", Keys::raichu, 0)); },
         AppError::Kind::validation, "Quantity must be greater than zero"},
        {"increment below one copy",
         [&] { repository.collection()->incrementQuantity(CollectionItemID("item-pikachu-1"), -1); },
         AppError::Kind::validation, "Quantity must remain at least 1"},
        {"import increment below one copy",
         [&] {
             repository.collectionAnalytics()->incrementQuantity(CollectionItemID("item-pikachu-1"), -5,
                                                                 CollectionActivitySource::import);
         },
         AppError::Kind::validation, "Quantity must remain at least 1"},
        {"increment unknown item",
         [&] { repository.collection()->incrementQuantity(CollectionItemID("item-unknown"), 1); },
         AppError::Kind::notFound, "collection item"},
        {"favourite unknown card",
         [&] { repository.collection()->setCardFavorite(CardID("card.tcgdex.nowhere-1"), true); },
         AppError::Kind::notFound, "card"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        try {
            testCase.write();
            // Reached when the write does not throw. It records a failure and lets the loop go on,
            // so one wrong case does not hide the others. An exception that is not an AppError
            // leaves the loop and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.kind(), testCase.kind);
            EXPECT_EQ(error.detail(), testCase.detail);
        }
    }
    EXPECT_EQ(changeSignals, 0);
    EXPECT_TRUE(artwork->scheduled.empty());
    EXPECT_EQ(quantityOf("item-pikachu-1"), 1);
}

// A sale change for several items is all or nothing, and a batch that fails does not signal.
TEST_F(SQLiteCardRepositoryTest, ASaleBatchChangesEveryItemOrNone)
{
    // The unknown id stands last, after two valid ones, so an implementation that wrote items one
    // by one without undoing them would leave two rows for sale.
    const std::vector<CollectionItemID> ids{CollectionItemID("item-charizard-1"), CollectionItemID("item-pikachu-1"),
                                            CollectionItemID("item-unknown")};
    EXPECT_THROW(repository.collection()->setForSale(ids, true, Decimal::fromString("10"), std::string("mint")),
                 AppError);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM collection_items WHERE is_for_sale = 1;"), 0);
    EXPECT_EQ(changeSignals, 0);

    // The same call without the unknown id succeeds, which shows that the unknown item caused the
    // failure. Two rows change and a single signal covers them.
    repository.collection()->setForSale({ids[0], ids[1]}, true, Decimal::fromString("10"), std::string("mint"));
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM collection_items WHERE is_for_sale = 1;"), 2);
    EXPECT_EQ(changeSignals, 1);
}

TEST_F(SQLiteCardRepositoryTest, WithoutAnArtworkServiceWritesStillSignal)
{
    // Uses the fixture's database and notification centre, so its writes reach the fixture's
    // signal counter, but no artwork service is attached to it.
    SQLiteCardRepository bare(std::shared_ptr<SQLiteDatabase>(&db(), [](SQLiteDatabase*) {}), notifications);
    EXPECT_EQ(bare.ownedCatalogArtwork(), nullptr);
    EXPECT_TRUE(bare.collection()->insert(makeItem("item-bare", Keys::raichu)));
    EXPECT_TRUE(bare.collection()->incrementQuantity(CollectionItemID("item-bare"), 1));
    // One signal for the insert and one for the increment; both would have requested artwork had a
    // service been attached.
    EXPECT_EQ(changeSignals, 2);
    EXPECT_TRUE(artwork->scheduled.empty());
}

// Compares each read with the store call behind it, on the same database. The stores used for
// comparison are created anew for each call, so an answer has to come from the database and not
// from something a store remembered.
TEST_F(SQLiteCardRepositoryTest, ReadsReturnWhatTheDatabaseGives)
{
    PokemonID pokemonID;
    // Picks a species that has cards, the last one in the list, so the species case below has
    // something to compare. If none had cards, the id would stay at its default and that case
    // would fail its check for content.
    for (const auto& species : CatalogStore(db()).allSpecies()) {
        if (!CatalogStore(db()).cards(species.id).empty()) {
            pokemonID = species.id;
        }
    }
    SearchQuery search;
    search.text = "Pikachu";
    search.limit = 20;
    CatalogNameSearchQuery nameSearch;
    // The apostrophe is part of the name, so this also covers a search text containing a character
    // that has a meaning in SQL.
    nameSearch.text = "Farfetch'd";
    nameSearch.limit = 20;
    CollectionQuery everything;
    everything.limit = 50;
    // The species, search and picker lists are served by the stores themselves, through their interfaces.
    CatalogStore catalogStore(db());
    SettingsStore settingsStore(db());
    // Calls made through these references can use just what each interface offers, which is how a
    // caller that knows only the interface would use the store.
    SpeciesRepository& speciesRepository = catalogStore;
    SearchRepository& searchRepository = catalogStore;
    TaxonomyRepository& taxonomyRepository = settingsStore;
    // Equality alone would also hold for two empty results, so each case has a second check that
    // there was something to compare. In a few cases that second function carries a further
    // comparison as well.
    struct Case {
        const char* name;
        std::function<bool()> sameAsDatabase;
        std::function<bool()> nonEmpty;
    };
    const std::vector<Case> cases{
        {"card",
         [&] {
             return repository.catalog()->card(CardID(Keys::charizard)) ==
                    CatalogStore(db()).cardDetail(CardID(Keys::charizard));
         },
         [&] { return repository.catalog()->card(CardID(Keys::charizard)).has_value(); }},
        {"set cards",
         [&] {
             return repository.catalog()->setBrowseCards(SetID(Keys::baseSet)) ==
                    CatalogStore(db()).setBrowseCards(SetID(Keys::baseSet));
         },
         [&] { return !repository.catalog()->setBrowseCards(SetID(Keys::baseSet)).empty(); }},
        {"series", [&] { return repository.catalog()->seriesList() == CatalogStore(db()).allSeries(); },
         [&] { return repository.catalog()->series(SeriesID(Keys::baseSeries)).has_value(); }},
        {"sets",
         [&] {
             return repository.catalog()->sets(SeriesID(Keys::baseSeries)) ==
                    CatalogStore(db()).sets(SeriesID(Keys::baseSeries));
         },
         [&] {
             // Adds the list of all sets to the comparison, then requires that a set from outside
             // the series' own lookup can be found by its id.
             return repository.catalog()->allSets() == CatalogStore(db()).allSets() &&
                    repository.catalog()->set(SetID(Keys::jungleSet));
         }},
        {"counts", [&] { return repository.catalog()->catalogCounts() == CatalogStore(db()).catalogCounts(); },
         [&] { return repository.catalog()->catalogCounts().cards > 0; }},
        {"set collection count",
         [&] {
             return repository.catalog()->setCollectionCount(SetID(Keys::baseSet)) ==
                    CollectionStore(db()).setCollectionCount(SetID(Keys::baseSet));
         },
         [&] { return repository.catalog()->setCollectionCount(SetID(Keys::baseSet)).has_value(); }},
        {"set override",
         [&] {
             return repository.catalog()->setOverride(SetID(Keys::obsidianFlamesSet)) ==
                    CatalogStore(db()).setOverride(SetID(Keys::obsidianFlamesSet));
         },
         [&] { return repository.catalog()->setOverride(SetID(Keys::obsidianFlamesSet)).has_value(); }},
        {"species",
         [&] {
             return speciesRepository.allSpecies() == CatalogStore(db()).allSpecies() &&
                    speciesRepository.species(pokemonID) == CatalogStore(db()).species(pokemonID);
         },
         [&] {
             return speciesRepository.cards(pokemonID) == CatalogStore(db()).cards(pokemonID) &&
                    !speciesRepository.cards(pokemonID).empty();
         }},
        {"search", [&] { return searchRepository.search(search) == CatalogStore(db()).searchCards(search); },
         [&] { return !searchRepository.search(search).empty(); }},
        {"catalog search",
         [&] {
             return searchRepository.searchCatalogCards(search) == CatalogStore(db()).searchCatalogCards(search) &&
                    searchRepository.searchCatalogCardsCount(search) ==
                        CatalogStore(db()).searchCatalogCardsCount(search);
         },
         [&] { return searchRepository.searchCatalogCardsCount(search) > 0; }},
        {"name search",
         [&] {
             return searchRepository.searchCardsByName(nameSearch) ==
                        CatalogStore(db()).searchCardsByName(nameSearch) &&
                    searchRepository.searchCardsByNameCount(nameSearch) ==
                        CatalogStore(db()).searchCardsByNameCount(nameSearch);
         },
         [&] { return !searchRepository.searchCardsByName(nameSearch).empty(); }},
        {"taxonomy",
         [&] {
             return taxonomyRepository.rarities() == SettingsStore(db()).taxonomyRarities() &&
                    taxonomyRepository.conditions() == SettingsStore(db()).taxonomyConditions() &&
                    taxonomyRepository.gradingCompanies() == SettingsStore(db()).taxonomyGradingCompanies() &&
                    taxonomyRepository.marketplaces() == SettingsStore(db()).taxonomyMarketplaces();
         },
         [&] { return !taxonomyRepository.conditions().empty(); }},
        {"collection snapshot",
         [&] { return repository.collection()->snapshot() == CollectionStore(db()).collectionSnapshot(); },
         [&] { return repository.collection()->ownedQuantity(CardID(Keys::charizard)) == 2; }},
        {"collection item",
         [&] {
             return repository.collection()->item(CollectionItemID("item-pikachu-1")) ==
                    CollectionStore(db()).collectionItemRecord(CollectionItemID("item-pikachu-1"));
         },
         [&] { return repository.collection()->item(CollectionItemID("item-pikachu-1")).has_value(); }},
        {"browse",
         [&] {
             // The null argument stands where the store would take prices; this query has no price
             // filter, so the results must agree without any.
             return repository.collection()->browse(everything) ==
                        CollectionStore(db()).browseCollection(everything, nullptr) &&
                    repository.collection()->browseCount(everything) ==
                        CollectionStore(db()).browseCollectionCount(everything, nullptr);
         },
         [&] { return repository.collection()->browseCount(everything) == 3; }},
        {"collection lists",
         [&] {
             return repository.collection()->typeCounts() == CollectionStore(db()).collectionTypeCounts() &&
                    repository.collection()->recentlyAdded(10) == CollectionStore(db()).recentlyAddedCollection(10) &&
                    repository.collection()->languages() == CollectionStore(db()).collectionLanguages();
         },
         [&] { return repository.collection()->recentlyAdded(10).size() == 3; }},
        {"image record",
         [&] {
             return repository.images()->record(ImageID("card.tcgdex.base1-4.image.cardLarge")) ==
                    ArtworkStore(db()).imageRecord(ImageID("card.tcgdex.base1-4.image.cardLarge"));
         },
         [&] { return repository.images()->record(ImageID("card.tcgdex.base1-4.image.cardLarge")).has_value(); }},
    };
    // Both functions run for each case, so a mismatch and an empty result are reported separately,
    // under the name of the case.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_TRUE(testCase.sameAsDatabase());
        EXPECT_TRUE(testCase.nonEmpty());
    }
    EXPECT_EQ(changeSignals, 0);
}

// Prices are worked out just when a filter needs them, in the preferred currency and with the
// stored rates. When the settings and rates cannot be read, browsing carries on with a fallback.
TEST_F(SQLiteCardRepositoryTest, BrowseValuesOnlyForPriceFiltersWithSettingsAndRatesItCanRead)
{
    auto valuator = std::make_shared<RecordingPriceValuator>(db());
    // One of the fixture's three copies gets a price, so a priced-only browse must shrink three
    // rows to this one.
    valuator->prices[CollectionItemID("item-pikachu-1")] = UsableCurrentPrice{.amount = Decimal::fromString("2.50")};
    repository.attachUsablePriceValuator(valuator);
    AppSettings settings;
    settings.preferredCurrency = "EUR";
    repository.settings()->save(settings);
    // The two stored pairs give the valuator rates to receive. USD to EUR must come first in what
    // it is given, and the EUR to EUR pair is passed on as well, although it converts nothing.
    storeRate("USD", "EUR", "0.9");
    storeRate("EUR", "EUR", "1");

    CollectionQuery plain;
    plain.limit = 50;
    EXPECT_EQ(repository.collection()->browseCount(plain), 3);
    // No recorded currency means the valuator was not called at all for a query without a price
    // filter.
    EXPECT_TRUE(valuator->currencies.empty());

    CollectionQuery priced = plain;
    priced.pricedOnly = true;
    const auto records = repository.collection()->browse(priced);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().item.id, CollectionItemID("item-pikachu-1"));
    ASSERT_EQ(valuator->currencies, std::vector<std::string>{"EUR"});
    // Every source currency in its fixed order, each as the database reads it.
    std::vector<CurrencyRate> expectedRates;
    // Rebuilds the expected list from the same currency order, leaving out a source that has no
    // rate to EUR. The comparison is of whole vectors, so the order counts as well as the values.
    for (const auto& source : ValuationCurrencyRates::sourceCurrencies()) {
        if (auto rate = PricingStore(db()).currencyRate(source, "EUR")) {
            expectedRates.push_back(*rate);
        }
    }
    EXPECT_EQ(valuator->lastRates, expectedRates);
    // Guards the comparison above against two empty lists, and makes the look at the first element
    // valid.
    ASSERT_GE(valuator->lastRates.size(), 2u);
    EXPECT_EQ(valuator->lastRates.front().sourceCurrency, "USD");

    // Unreadable settings and rates fall back to US dollars without conversion instead of failing the browse.
    db().execute("DROP TABLE settings;");
    db().execute("DROP TABLE currency_rates;");
    CollectionQuery stale = plain;
    // A different price filter from the one used above, so this also shows that asking for stale
    // prices triggers a valuation. The single price held sets just an amount and is not counted as
    // stale, hence 0.
    stale.stalePriceOnly = true;
    EXPECT_EQ(repository.collection()->browseCount(stale), 0);
    EXPECT_EQ(valuator->currencies.back(), "USD");
    EXPECT_TRUE(valuator->lastRates.empty());
}

// Follows one counter, the number of valuations, through a series of reads and writes: 1 after the
// first page and its count, 2 after a new copy, still 2 after an unrelated setting, 3 after an
// unfiltered browse, and 5 after two counts in a transaction.
TEST_F(SQLiteCardRepositoryTest, APriceFilteredPageAndItsCountValueTheCollectionOnceUntilItChanges)
{
    auto valuator = std::make_shared<RecordingPriceValuator>(db());
    valuator->prices[CollectionItemID("item-pikachu-1")] = UsableCurrentPrice{.amount = Decimal::fromString("7.50")};
    repository.attachUsablePriceValuator(valuator);
    CollectionQuery band;
    band.limit = 50;
    // The price of 7.50 falls inside this band, and so does the 6 given to the new copy further
    // down, so the count goes from 1 to 2.
    band.valueBand = AnalyticsValueBand::fiveToTen;

    EXPECT_EQ(repository.collection()->browse(band).size(), 1u);
    EXPECT_EQ(repository.collection()->browseCount(band), 1);
    EXPECT_EQ(valuator->currencies.size(), 1u);

    // The written copy's price shows at once; only its card is valued again.
    repository.collection()->insert(makeItem("item-new", Keys::raichu));
    // Setting the price after the insert still works because the insert does not value anything;
    // the next filtered read does.
    valuator->prices[CollectionItemID("item-new")] = UsableCurrentPrice{.amount = Decimal::fromString("6")};
    EXPECT_EQ(repository.collection()->browseCount(band), 2);
    EXPECT_EQ(repository.collection()->browse(band).size(), 2u);
    ASSERT_EQ(valuator->currencies.size(), 2u);
    // The recorded card list is present and holds one card. A full valuation would have recorded
    // no list at all.
    EXPECT_EQ(valuator->valuedCards.back(), std::vector<CardID>{CardID(Keys::raichu)});

    // A write that no price reads keeps the prices as they were.
    AppSettings settings;
    // Saving settings is a write to the same database, yet the page size has no influence on a
    // price, so the valuation count must not move.
    settings.itemsPerPage = 50;
    repository.settings()->save(settings);
    EXPECT_EQ(repository.collection()->browseCount(band), 2);
    EXPECT_EQ(valuator->currencies.size(), 2u);

    // A browse without the filter lets the kept prices go.
    CollectionQuery plain;
    plain.limit = 50;
    repository.collection()->browse(plain);
    repository.collection()->browseCount(band);
    EXPECT_EQ(valuator->currencies.size(), 3u);

    // Inside a transaction the prices may be of work that is rolled back: nothing is kept.
    db().transaction([&] {
        // Two identical reads in a row would normally share one valuation. Here each makes its
        // own, which takes the count from 3 to 5.
        repository.collection()->browseCount(band);
        repository.collection()->browseCount(band);
    });
    EXPECT_EQ(valuator->currencies.size(), 5u);
}

// A count and a page must agree for each filter that can be combined with a price band, both when
// prices are already kept and when they have to be worked out for the count.
TEST_F(SQLiteCardRepositoryTest, APriceFilteredCountIsTheRowsItsPagesShowUnderEveryOtherFilter)
{
    // Two more copies of one card, so the representative and stacked views show fewer rows than there are copies.
    ASSERT_TRUE(repository.collection()->insert(makeItem("item-raichu-a", Keys::raichu)));
    ASSERT_TRUE(repository.collection()->insert(makeItem("item-raichu-b", Keys::raichu)));
    auto valuator = std::make_shared<RecordingPriceValuator>(db());
    // Asks the table for the ids, so the fixture's copies are priced along with the two just
    // added.
    for (const auto& id : db().query("SELECT id FROM collection_items;", {},
                                     [](SQLiteStatement& row) { return CollectionItemID(row.string(0)); })) {
        valuator->prices[id] = UsableCurrentPrice{.amount = Decimal::fromString("7.50")};
    }
    // Replaces the 7.50 set by the loop. At 12 this copy is outside the band, so the band really
    // excludes something: four of the five copies remain.
    valuator->prices[CollectionItemID("item-pikachu-1")] = UsableCurrentPrice{.amount = Decimal::fromString("12")};
    repository.attachUsablePriceValuator(valuator);

    CollectionQuery band;
    // Larger than the number of copies, so one page holds all matching rows and its size can be
    // compared with the count. With a smaller limit the page would be cut short while the count
    // would not.
    band.limit = 100;
    band.valueBand = AnalyticsValueBand::fiveToTen;
    const std::vector<std::pair<const char*, std::function<void(CollectionQuery&)>>> filters{
        {"band alone", [](CollectionQuery&) {}},
        {"and a search", [](CollectionQuery& q) { q.text = "raichu"; }},
        {"representative copies", [](CollectionQuery& q) { q.representativeStackOnly = true; }},
        {"stacks", [](CollectionQuery& q) { q.aggregateStacks = true; }},
        {"graded only", [](CollectionQuery& q) { q.gradedOnly = true; }},
    };
    for (const auto& [name, narrow] : filters) {
        SCOPED_TRACE(name);
        // Each filter narrows its own copy of the query, so the filters are tried one at a time
        // and do not pile up.
        auto query = band;
        narrow(query);
        const auto shown = repository.collection()->browse(query).size();
        // This count follows a browse of the same query, so it can use the prices that the browse
        // left behind.
        EXPECT_EQ(repository.collection()->browseCount(query), static_cast<std::int64_t>(shown));
        // A count asked first, with nothing kept yet, is the same.
        repository.attachUsablePriceValuator(valuator);
        EXPECT_EQ(repository.collection()->browseCount(query), static_cast<std::int64_t>(shown));
    }
    // Makes sure the representative view really hides rows. If it had no effect, page and count
    // would still agree in the loop above and that case would prove nothing.
    auto representative = band;
    representative.representativeStackOnly = true;
    EXPECT_LT(repository.collection()->browseCount(representative), repository.collection()->browseCount(band));
}

// Uses the number of SQL operations as the sign of whether a summary or ledger was built again or
// taken from what was kept. The exact numbers do not matter, just that a repeated read costs
// fewer.
TEST_F(SQLiteCardRepositoryTest, TheLedgerIsMadeOnceForTheContentAndAgainAfterAWriteOrAnotherCurrency)
{
    // The counter belongs to the database and is shared, so it is reset right before the read. Any
    // other statement run inside the function would be counted too.
    const auto valuationReads = [&](const std::function<void()>& read) {
        db().resetSQLOperationCount();
        read();
        return db().currentSQLOperationCount();
    };
    CollectionPricingSummary first;
    const auto made = valuationReads([&] { first = repository.pricing()->collectionPricingSummary(); });
    // The content must equal the first result as well as cost less, so a cheap but wrong answer
    // fails here.
    const auto kept = valuationReads([&] { EXPECT_EQ(repository.pricing()->collectionPricingSummary(), first); });
    // The kept one reads the settings and the rates, not the copies and their observations.
    EXPECT_LT(kept, made);
    // The full ledger is measured separately from the summary. Its first read must agree with the
    // summary already obtained, and its second must need fewer operations than its first.
    const auto ledgerMade =
        valuationReads([&] { EXPECT_EQ(repository.pricing()->collectionPricingLedger().summary, first); });
    EXPECT_LT(valuationReads([&] { static_cast<void>(repository.pricing()->collectionPricingLedger()); }), ledgerMade);

    repository.collection()->insert(makeItem("item-new", Keys::raichu, 2));
    const auto afterWrite = repository.pricing()->collectionPricingSummary();
    // One row with a quantity of 2 raises the total by 2, so the summary counts copies and not
    // rows. It also shows that the write made the kept summary out of date.
    EXPECT_EQ(afterWrite.ownedCopyCount, first.ownedCopyCount + 2);

    AppSettings settings;
    settings.preferredCurrency = "EUR";
    // No owned copy changes here. The currency alone has to be enough to get a new summary instead
    // of the kept one.
    repository.settings()->save(settings);
    EXPECT_EQ(repository.pricing()->collectionPricingSummary().currency, "EUR");
}

// Walks the kept ledger through its life: built, kept, untouched at normal level, released at a
// warning, built again, and finally gone with its repository. The operation count tells a kept
// read from a rebuilt one.
TEST_F(SQLiteCardRepositoryTest, MemoryPressureLetsTheKeptLedgerGoUntilItIsAskedForAgain)
{
    // A repository of the test's own instead of the fixture's, because the end of the test has to
    // destroy it while the participant still exists.
    auto kept = std::make_shared<SQLiteCardRepository>(sharedDatabase(), notifications);
    PricingLedgerMemoryParticipant participant(kept->pricing());
    const auto ledgerReads = [&] {
        db().resetSQLOperationCount();
        static_cast<void>(kept->pricing()->collectionPricingLedger());
        return db().currentSQLOperationCount();
    };
    const auto made = ledgerReads();
    const auto keptRead = ledgerReads();
    ASSERT_LT(keptRead, made);
    // Taken from the kept ledger, before it is released, to serve as the lower bound for the byte
    // estimate. The check for more than zero rows keeps that bound from being trivial.
    const auto items = kept->pricing()->collectionPricingLedger().items.size();
    ASSERT_GT(items, 0U);

    EXPECT_FALSE(participant.handleMemoryPressure({.level = MemoryPressureLevel::normal}).releasedSomething());
    // The cost is the same as for the earlier kept read, which shows that the normal level really
    // left the ledger in place and did not merely report so.
    EXPECT_EQ(ledgerReads(), keptRead);
    const auto report = participant.handleMemoryPressure({.level = MemoryPressureLevel::warning});
    EXPECT_EQ(report.participantID, PricingLedgerMemoryParticipant::participantID);
    // The whole ledger counts as one released item, however many rows it has.
    EXPECT_EQ(report.itemsReleased, 1);
    // The bare size of the rows is not enough: the estimate has to be larger than that, so
    // something beyond the row structures must be included.
    EXPECT_GT(report.estimatedBytesReleased, static_cast<std::int64_t>(sizeof(CollectionPricingLedgerRow) * items));
    // The warning already released the ledger, so even a higher level finds nothing more and
    // reports nothing released.
    EXPECT_FALSE(participant.handleMemoryPressure({.level = MemoryPressureLevel::critical}).releasedSomething());
    // The order of these two reads matters. The first finds no ledger, pays for building it and
    // keeps it again; the second then costs as little as a kept read.
    EXPECT_GT(ledgerReads(), keptRead);
    EXPECT_EQ(ledgerReads(), keptRead);

    // With its repository destroyed, the participant must still answer a pressure call, and answer
    // that it released nothing.
    kept.reset();
    EXPECT_FALSE(participant.handleMemoryPressure({.level = MemoryPressureLevel::critical}).releasedSomething());
}

// Writes one image record twice under the same id and checks field by field what the second write
// may change.
TEST_F(SQLiteCardRepositoryTest, CardImageUpsertKeepsWhatAnIncompleteRecordLacks)
{
    // No provider is set on this record, and the stored row is expected to name it as local.
    CardImageRecord record;
    record.id = ImageID("card.tcgdex.base1-14.image.cardSmall");
    record.cardID = CardID(Keys::raichu);
    record.kind = ImageKind::cardSmall;
    record.remoteURL = "https://assets.tcgdex.net/en/base/base1/14/low.webp";
    record.localRelativePath = "Images/Cards/card.tcgdex.base1-14/small.webp";
    record.width = 245;
    repository.images()->upsert(record);
    auto stored = repository.images()->record(record.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->provider, "local");
    EXPECT_EQ(stored->width, 245);

    // Shares just the id with the first record. Kind and provider differ, the height is new, and
    // the card, the remote address, the local path and the width are left out, so each field below
    // shows how one kind of difference is handled.
    CardImageRecord update;
    update.id = record.id;
    update.kind = ImageKind::cardLarge;
    update.provider = "tcgdex";
    update.height = 342;
    repository.images()->upsert(update);
    stored = repository.images()->record(record.id);
    ASSERT_TRUE(stored);
    // The stored provider and kind win over the new ones, even though the update gives both. The
    // card, local path and width survive because the update lacks them, and the height is filled
    // in.
    EXPECT_EQ(stored->provider, "local");
    EXPECT_EQ(stored->kind, ImageKind::cardSmall);
    EXPECT_EQ(stored->cardID, CardID(Keys::raichu));
    // The remote address behaves differently from the local path: leaving it out of the update
    // clears the stored one.
    EXPECT_EQ(stored->remoteURL, std::nullopt);
    EXPECT_EQ(stored->localRelativePath, record.localRelativePath);
    EXPECT_EQ(stored->width, 245);
    EXPECT_EQ(stored->height, 342);
}

// Ingests the same cards twice, one at a time into a separate database and as a batch into the
// fixture's, and requires the same ids and the same catalog rows from both.
TEST_F(SQLiteCardRepositoryTest, ACardBatchGivesTheRowsOfOneByOneUpserts)
{
    const auto cards = batchOfIngestCards();
    // Declared before the repository that uses it, as is the notification centre, so both outlive
    // that repository. Its own database keeps the two ingests from seeing each other's rows.
    CatalogFixture oneByOne;
    NotificationCenter otherNotifications;
    SQLiteCardRepository cardByCard(std::shared_ptr<SQLiteDatabase>(&oneByOne.database(), [](SQLiteDatabase*) {}),
                                    otherNotifications);
    std::vector<CardID> expectedIDs;
    for (const auto& card : cards) {
        // The ids are collected in input order, so the batch must return its ids in the order of
        // the cards it was given.
        expectedIDs.push_back(cardByCard.catalog()->upsert(card, SetID(Keys::baseSet), "tcgdex"));
    }

    CatalogIngestRepository& ingest = *repository.catalog();
    EXPECT_EQ(ingest.upsert(cards, SetID(Keys::baseSet), "tcgdex"), expectedIDs);
    // Equal ids would not reveal a batch that stored different contents, so the rows of both
    // databases are compared too.
    EXPECT_EQ(catalogRows(db()), catalogRows(oneByOne.database()));
}

TEST_F(SQLiteCardRepositoryTest, DatabaseInformationReadsOneRecordWithDefaults)
{
    // Removes the two metadata values so that the read has to cope without them: the version then
    // falls back to 1.0.0, while the creation date has no substitute and stays empty.
    db().execute("DELETE FROM database_metadata WHERE key IN ('created_at', 'application_version');");
    db().execute("DELETE FROM sync_history;");
    // One completed pricing run and one failed catalog run. The failed one must not count as an
    // update although it has a finish time, so the last catalog update stays empty.
    db().execute("INSERT INTO sync_history (id, kind, provider, status, started_at, finished_at) VALUES "
                 "('run-1', 'pricing', 'tcgdex', 'completed', '2025-02-01T00:00:00.000Z', '2025-02-01T01:00:00.000Z'),"
                 "('run-2', 'catalog', 'tcgdex', 'failed', '2025-02-02T00:00:00.000Z', '2025-02-02T01:00:00.000Z');");

    const auto information = repository.settings()->databaseInformation();
    const auto counts = CatalogStore(db()).officialCatalogCounts();
    EXPECT_EQ(information.catalogCardCount, counts.cards);
    EXPECT_EQ(information.setCount, counts.sets);
    EXPECT_EQ(information.seriesCount, counts.series);
    // The card count leaves out cards that the user added; counting each card row would give the
    // fixture's full number instead.
    EXPECT_EQ(information.catalogCardCount, CatalogFixture::cardCount - CatalogFixture::userCardCount);
    EXPECT_EQ(information.schemaVersion, db().schemaVersion());
    EXPECT_EQ(information.createdAt, std::nullopt);
    EXPECT_EQ(information.applicationVersion, "1.0.0");
    EXPECT_EQ(information.lastCatalogUpdate, std::nullopt);
    // The run started at 00:00 and finished at 01:00, and the finish time is the one reported.
    // Asking for the last pricing update on its own must give the same moment.
    EXPECT_EQ(information.lastPricingUpdate, ISO8601::date("2025-02-01T01:00:00.000Z"));
    EXPECT_EQ(information.imageCacheByteCount, 0);
    EXPECT_EQ(repository.settings()->lastUpdate(SyncKind::pricing), information.lastPricingUpdate);

    // These keys can be inserted plainly because the start of the test deleted them. The stored
    // values must now replace the default version and the missing date.
    db().execute("INSERT INTO database_metadata (key, value) VALUES ('application_version', '2.3.0'), "
                 "('created_at', '2024-05-06T07:08:09.000Z');");
    const auto stamped = repository.settings()->databaseInformation();
    EXPECT_EQ(stamped.applicationVersion, "2.3.0");
    EXPECT_EQ(stamped.createdAt, ISO8601::date("2024-05-06T07:08:09.000Z"));

    // Any failing read fails the whole record.
    db().execute("DROP TABLE sync_history;");
    EXPECT_ANY_THROW(repository.settings()->databaseInformation());
}

// The recent sets are the leading part of the full list, in the same order, so the limit just
// decides where the list is cut.
TEST_F(SQLiteCardRepositoryTest, RecentSetsFollowTheBrowseOrderUpToTheLimit)
{
    const auto all = repository.catalog()->allSets();
    // At least three sets are needed for a limit of 2 to cut something off, and for the iterator
    // arithmetic below to stay inside the list.
    ASSERT_GE(all.size(), 3U);
    EXPECT_EQ(repository.catalog()->recentSets(2), std::vector(all.begin(), all.begin() + 2));
    // A limit beyond the number of sets is not an error and returns them all, and a limit of zero
    // returns an empty list.
    EXPECT_EQ(repository.catalog()->recentSets(100), all);
    EXPECT_TRUE(repository.catalog()->recentSets(0).empty());
}

TEST_F(SQLiteCardRepositoryTest, HomeActivityTotalsCountAcquisitionsOfThisWeekAndMonth)
{
    // Clears the activity that came with the fixture, so the totals come from the five rows below
    // alone.
    db().execute("DELETE FROM collection_activity;");
    // The numbered parameter appears four times but is bound once, so the four recent rows carry
    // the very same current time and fall into both this week and this month.
    db().run(
        "INSERT INTO collection_activity (id, event_type, quantity_delta, created_at) VALUES "
        "('import', 'imported', 2, ?1), ('restore', 'restored', 1, ?1), ('decrease', 'quantityIncreased', -1, ?1), "
        "('removal', 'cardRemoved', 3, ?1), ('old', 'cardAdded', 7, '2001-01-01T00:00:00.000Z');",
        bindValues(ISO8601::nowString()));
    // Imported 2 plus restored 1 makes 3 for each period. Counting the decrease would give 2,
    // counting the removal would give 6, and counting the row from 2001 would give 10, so each
    // mistake shows up as a different number.
    EXPECT_EQ(repository.collectionAnalytics()->homeActivityTotals(), (HomeActivityTotals{3, 3}));
}

} // namespace
} // namespace tessavane::testing
