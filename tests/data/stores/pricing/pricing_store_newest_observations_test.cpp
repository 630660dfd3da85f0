/*
 * Checks that the rows kept in price_snapshot_newest equal a fresh ranking of price_snapshots
 * after observations are written, received, moved, deleted, transplanted or rebuilt. Tests write
 * through the stores or by raw SQL, then compare both sides as text built from one shared column
 * list. Raw SQL goes past PricingStore, so a refresh, rebuild, realign or transplant call follows
 * it before the two sides are compared. The last two tests also cover reads made while the kept
 * rows are unusable, which must still be answered from the observations.
 */
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_variant.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/pricing/normalized_market_quote.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane::embedded {
// The rebuild test uses this to fetch sql/additive.sql and recreate two dropped tables. It
// dereferences the result, so the resource must be linked into the test binary.
std::optional<std::string_view> dataResource(std::string_view name);
} // namespace tessavane::embedded

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Raw SQL and charizardVariants() share this id. It is inserted with foreign keys on, so it has to
// name a variant the fixture holds.
constexpr char newestHolo[] = "card.tcgdex.base1-4.variant.holo";

// Every column of a kept row, as text, one line per row in key order.
const std::string newestRowText =
    "card_id || '|' || variant_key || '|' || marketplace_id || '|' || id || '|' || COALESCE(card_variant_id, '~') || "
    "'|' || COALESCE(marketplace_product_id, '~') || '|' || currency || '|' || COALESCE(condition_id, '~') || '|' || "
    "COALESCE(market, '~') || '|' || COALESCE(trend, '~') || '|' || COALESCE(provider_timestamp, '~') || '|' || "
    "retrieved_at || '|' || COALESCE(market_text, '~') || '|' || COALESCE(low_text, '~') || '|' || "
    "COALESCE(observation_hash, '~') || '|' || COALESCE(data_source, '~') || '|' || observation_kind || '|' || "
    "COALESCE(marketplace_name, '~') || '|' || COALESCE(raw_payload, '~')";

// Reads column 0 only, and turns NULL into an empty string. In SQL, || gives NULL as soon as one
// operand is NULL, which is why newestRowText wraps nullable columns in COALESCE with '~': one
// absent price would otherwise blank the whole line and hide differences in the other columns.
std::vector<std::string> lines(SQLiteDatabase& db, const std::string& sql)
{
    return db.query(sql, {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
}

// Takes variant_key straight from the table, whereas recomputedRows() derives it from
// card_variant_id. Both must sort by the same three columns, because the vectors are compared
// position by position.
std::vector<std::string> keptRows(SQLiteDatabase& db)
{
    return lines(db, "SELECT " + newestRowText +
                         " FROM price_snapshot_newest ORDER BY card_id, variant_key, marketplace_id;");
}

// The newest-observation rule spelled as its ranking, independent of how the store keeps its rows.
std::vector<std::string> recomputedRows(SQLiteDatabase& db)
{
    // Ranks within card, variant-or-empty and marketplace. SQLite sorts NULL lowest, so under DESC
    // a row without a provider time loses to one that has it when both were retrieved at the same
    // moment. The id comes last to settle full ties, which makes the winner predictable. The
    // card_id > '' test drops rows whose card id is NULL or empty.
    return lines(db,
                 "SELECT " + newestRowText +
                     " FROM (SELECT ps.*, COALESCE(ps.card_variant_id, '') AS variant_key, ROW_NUMBER() OVER ("
                     "PARTITION BY ps.card_id, COALESCE(ps.card_variant_id, ''), ps.marketplace_id ORDER BY "
                     "ps.retrieved_at DESC, ps.provider_timestamp DESC, ps.observation_hash DESC, ps.id DESC) AS rn "
                     "FROM price_snapshots ps WHERE ps.card_id > '') WHERE rn = 1 "
                     "ORDER BY card_id, variant_key, marketplace_id;");
}

// Equal rows are not enough: the store must also report itself as current, or its bookkeeping has
// fallen behind the rows.
void expectKeptAsRecomputed(SQLiteDatabase& db)
{
    EXPECT_EQ(keptRows(db), recomputedRows(db));
    EXPECT_TRUE(PricingStore(db).newestObservationsCurrent());
}

// The variant argument is spliced in as SQL, so pass NULL or a literal that already has its
// quotes; the other arguments are quoted here. The hash derives from the id and no provider time
// is set, so between two rows of one key with equal retrieval times the greater id text wins.
void insertObservation(SQLiteDatabase& db, const std::string& id, const std::string& card, const std::string& variant,
                       const std::string& retrievedAt, const std::string& market)
{
    db.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, market_text, "
               "retrieved_at, observation_hash, data_source, marketplace_name, raw_payload) VALUES ('" +
               id + "', '" + card + "', " + variant + ", 'mkt-tcgplayer', 'USD', '" + market + "', '" + retrievedAt +
               "', 'h-" + id + "', 'tcgdex', 'TCGplayer', '{\"at\":\"" + retrievedAt + "\"}');");
}

// The marketplace is fixed, so two quotes with the same card and variant key compete for one kept
// row. Both time arguments must be valid ISO 8601 text; retrievedAt is dereferenced straight after
// parsing.
NormalizedMarketQuote newestQuote(const std::string& card, const std::optional<std::string>& variantKey,
                                  const std::string& market, const std::string& retrievedAt,
                                  const std::optional<std::string>& providerAt = std::nullopt)
{
    NormalizedMarketQuote quote{};
    quote.cardID = CardID(card);
    quote.internalVariantKey = variantKey;
    quote.marketplaceCode = "tcgplayer";
    quote.currency = "USD";
    quote.market = Decimal::fromString(market);
    quote.retrievedAt = *ISO8601::date(retrievedAt);
    if (providerAt) {
        quote.providerUpdatedAt = ISO8601::date(*providerAt);
    }
    quote.dataSource = "tcgdex";
    quote.rawPayload = "{}";
    return quote;
}

// Gives insertQuotes something to match the key "holo" against. A quote without a key is stored
// for the card as a whole and competes under a separate, empty variant_key.
std::vector<CardVariant> charizardVariants()
{
    CardVariant holo;
    holo.id = CardVariantID(newestHolo);
    holo.cardID = CardID(Keys::charizard);
    holo.providerVariantKey = "holo";
    holo.displayName = "Holofoil";
    return {holo};
}

// Builds a card-level Pikachu price as another device would send it. The record name does not
// depend on the arguments, so successive calls describe the same key and differ only in price,
// time and the hash made from the price: "5.5" gives "hash-5.5".
PersonalSyncRecord receivedObservation(const std::string& market, const std::string& retrievedAt)
{
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::marketObservation;
    record.recordName = MarketObservationSync::recordName(Keys::pikachuBase, "", "mkt-cardmarket");
    record.syncVersion = 2;
    record.originDeviceID = "other-device";
    record.updatedAt = retrievedAt;
    record.fields = {
        {"cardID", Keys::pikachuBase},     {"variantID", ""},        {"marketplaceID", "mkt-cardmarket"},
        {"marketplaceName", "Cardmarket"}, {"currency", "EUR"},      {"market", market},
        {"retrievedAt", retrievedAt},      {"dataSource", "tcgdex"}, {"observationHash", "hash-" + market},
    };
    // Holds the same hash text as the field above, not a time.
    record.fieldModifiedAt = {{"observationHash", "hash-" + market}};
    record.payloadVersion = 1;
    return record;
}

// GoogleTest builds a new fixture object for each test, so tests share no rows. store() returns a
// new PricingStore on every call, so state carried from one call to the next has to live in the
// database.
class NewestObservationsTest : public ::testing::Test {
protected:
    SQLiteDatabase& db() { return m_fixture.database(); }
    const std::filesystem::path& folder() const { return m_fixture.folder(); }
    PricingStore store() { return PricingStore(db()); }

private:
    testing::CatalogFixture m_fixture;
};

// The steps run in order on one database and build on each other, so they cannot be reordered or
// run alone.
TEST_F(NewestObservationsTest, EveryWriteOfObservationsLeavesTheKeptRowsAsAFullRecompute)
{
    // Must hold before the first write too, when there are no observations and both sides are
    // empty.
    expectKeptAsRecomputed(db());
    // A fixed moment later than every observation time below, so the result does not depend on the
    // clock.
    const Timestamp now = *ISO8601::date("2024-06-01T00:00:00.000Z");
    struct Step {
        const char* name;
        std::function<void()> write;
    };
    const std::vector<Step> steps{
        {"first quotes of a card and of its holo",
         [&] {
             store().insertQuotes({newestQuote(Keys::charizard, std::nullopt, "10", "2024-05-01T00:00:00.000Z"),
                                   newestQuote(Keys::charizard, "holo", "30", "2024-05-01T00:00:00.000Z")},
                                  charizardVariants());
         }},
        {"a later quote replaces the kept one",
         [&] {
             // Retrieved on 3 May against 1 May, so 11 displaces 10. The 9 of the next step dates
             // from April and must change nothing.
             store().insertQuotes({newestQuote(Keys::charizard, std::nullopt, "11", "2024-05-03T00:00:00.000Z")},
                                  charizardVariants());
         }},
        {"an earlier quote leaves it",
         [&] {
             store().insertQuotes({newestQuote(Keys::charizard, std::nullopt, "9", "2024-04-01T00:00:00.000Z")},
                                  charizardVariants());
         }},
        {"at the same retrieval time the later provider time wins",
         [&] {
             // Same retrieval time as the holo row priced 30, which has no provider time. NULL
             // ranks lowest, so 31 takes its place.
             store().insertQuotes(
                 {newestQuote(Keys::charizard, "holo", "31", "2024-05-01T00:00:00.000Z", "2024-04-30T00:00:00.000Z")},
                 charizardVariants());
         }},
        {"a received observation of a new key",
         [&] { store().applyRemoteMarketObservation(receivedObservation("4.5", "2024-05-02T00:00:00.000Z"), now); }},
        {"a newer received one replaces it, an older one is ignored",
         [&] {
             // The 5.5 of 4 May beats the stored 4.5 of 2 May. The 3.5 of 1 May arrives last but
             // is the oldest, so order of arrival must not decide.
             store().applyRemoteMarketObservation(receivedObservation("5.5", "2024-05-04T00:00:00.000Z"), now);
             store().applyRemoteMarketObservation(receivedObservation("3.5", "2024-05-01T00:00:00.000Z"), now);
         }},
        {"observations of a card moved and removed outside the two writers",
         [&] {
             db().execute("UPDATE price_snapshots SET card_id = '" + std::string(Keys::raichu) + "' WHERE card_id = '" +
                          Keys::pikachuBase + "';");
             // A move changes two cards, so both are named: Pikachu loses its kept row and Raichu
             // gains it. The second argument is the change in the number of observations, 0 here
             // because none was added or removed.
             store().refreshNewestObservations({CardID(Keys::pikachuBase), CardID(Keys::raichu)}, 0);
             // Counted before the DELETE, since afterwards there is nothing left to count. The
             // holo has two rows, 30 and 31, so the refresh receives -2.
             const auto removed = db().scalarInt("SELECT COUNT(*) FROM price_snapshots WHERE card_variant_id = '" +
                                                 std::string(newestHolo) + "';");
             db().execute("DELETE FROM price_snapshots WHERE card_variant_id = '" + std::string(newestHolo) + "';");
             store().refreshNewestObservations({CardID(Keys::charizard)}, -removed);
         }},
    };
    // Comparing after each step pins a failure on the first write that breaks the match, and the
    // trace prints its name.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.write();
        expectKeptAsRecomputed(db());
    }
    // Raichu now holds the moved 5.5 and Charizard its card-level 11; the holo key vanished with
    // its rows. Raichu's id sorts before Charizard's as text.
    EXPECT_EQ(lines(db(), "SELECT market_text FROM price_snapshot_newest ORDER BY card_id, variant_key;"),
              (std::vector<std::string>{"5.5", "11"}));
}

// Both cards start with a kept row. Replacing the provisional card puts its observation under the
// official card's key, where 2 May beats 1 May, so provisional-new must win.
TEST_F(NewestObservationsTest, ReplacingAProvisionalCardKeepsTheNewestOfBothCardsObservations)
{
    db().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, supertype, "
             "provider_raw_json, created_at, updated_at) VALUES ('card.user.p', 'user', 'card.user.p', ?, 'Pichu "
             "Sketch', '1', 'Pokemon', '{\"stableProviderCardID\":\"base1-58\"}', '2025-01-01', '2025-01-01');",
             [](SQLiteStatement& s) { s.bind(std::string(Keys::userSet), 1); });
    insertObservation(db(), "official-old", Keys::pikachuBase, "NULL", "2024-05-01T00:00:00.000Z", "1");
    insertObservation(db(), "provisional-new", "card.user.p", "NULL", "2024-05-02T00:00:00.000Z", "2");
    store().rebuildNewestObservations();
    // Replacement needs the reconciliation run first. The two calls use separate store objects, so
    // what the first one finds can reach the second only through the database.
    static_cast<void>(CatalogReconciliationStore(db()).reconcileProvisionalCards("r000001"));
    CatalogReconciliationStore(db()).replaceProvisionalCard("card.user.p");
    expectKeptAsRecomputed(db());
    EXPECT_EQ(
        lines(db(), "SELECT id FROM price_snapshot_newest WHERE card_id = '" + std::string(Keys::pikachuBase) + "';"),
        std::vector<std::string>{"provisional-new"});
}

// Follows a catalog copy: strip it, give it the sender's prices, then bring this device's own rows
// into it.
TEST_F(NewestObservationsTest, TheSnapshotStripAndTransplantLeaveEachFileItsOwnNewestRows)
{
    insertObservation(db(), "user-card", Keys::userPikachu, "NULL", "2024-05-01T00:00:00.000Z", "7");
    insertObservation(db(), "live-raichu", Keys::raichu, "NULL", "2024-05-03T00:00:00.000Z", "2");
    // Fills the live file's kept rows first, so that the emptiness checked below is the work of
    // the strip.
    store().rebuildNewestObservations();
    const auto incomingPath = folder() / "incoming.sqlite";
    CatalogSnapshotStore(db()).vacuumInto(incomingPath);
    SQLiteDatabase incoming(incomingPath);
    incoming.open();
    CatalogSnapshotStore(incoming).stripPersonalTablesForCatalogSnapshot();
    // The copy travels without them, and says so.
    EXPECT_TRUE(keptRows(incoming).empty());
    // An empty table that still counted as usable would make every card look unpriced.
    EXPECT_FALSE(PricingStore(incoming).newestObservationsUsable());
    EXPECT_FALSE(PricingStore(incoming).newestObservationsCurrent());
    // The sender's own prices: an older Raichu and a Pikachu this device never saw.
    incoming.execute("DELETE FROM price_snapshots;");
    insertObservation(incoming, "sent-raichu", Keys::raichu, "NULL", "2024-05-02T00:00:00.000Z", "1.5");
    insertObservation(incoming, "sent-pikachu", Keys::pikachuBase, "NULL", "2024-05-02T00:00:00.000Z", "3");
    // Called on the incoming file with the live file's path: the rows travel from live to
    // incoming.
    CatalogSnapshotStore(incoming).transplantPersonalTables(db().filePath());
    {
        SCOPED_TRACE("transplanted");
        expectKeptAsRecomputed(incoming);
        // live-raichu of 3 May beats sent-raichu of 2 May, sent-pikachu has no rival, and the
        // user's own card comes across from the live file.
        EXPECT_EQ(lines(incoming, "SELECT id FROM price_snapshot_newest ORDER BY card_id;"),
                  (std::vector<std::string>{"live-raichu", "sent-pikachu", "user-card"}));
    }
}

TEST_F(NewestObservationsTest, AFileWithoutThemIsRebuiltInStepsWhileReadsSearchTheObservations)
{
    // Observations stored by a build that kept no newest rows.
    insertObservation(db(), "pikachu-a", Keys::pikachuBase, "NULL", "2024-05-01T00:00:00.000Z", "1");
    insertObservation(db(), "pikachu-b", Keys::pikachuBase, "NULL", "2024-05-02T00:00:00.000Z", "2");
    insertObservation(db(), "charizard-a", Keys::charizard, "NULL", "2024-05-01T00:00:00.000Z", "3");
    EXPECT_FALSE(store().newestObservationsUsable());
    // Pikachu has one marketplace and no variant here, so at most one snapshot comes back; an
    // empty string means none did.
    const auto newestPikachu = [&] {
        const auto snapshots = store().latestSnapshots(CardID(Keys::pikachuBase), std::nullopt);
        return snapshots.empty() ? std::string() : snapshots.front().id.rawValue();
    };
    EXPECT_EQ(newestPikachu(), "pikachu-b");

    // Returns true when a rebuild is due and false once the rows are current, as the check after
    // the loop shows.
    ASSERT_TRUE(store().beginNewestObservationRebuildUnlessCurrent());
    // Takes the card to continue after and a limit, and returns where to resume, or nothing at the
    // end. With a limit of 1 it stops after Charizard, whose id sorts before Pikachu's.
    auto after = store().rebuildNewestObservationsStep("", 1);
    ASSERT_EQ(after, std::optional<std::string>(Keys::charizard));
    // A write between two steps keeps its own key; the steps after it still reach every card.
    store().insertQuotes({newestQuote(Keys::pikachuBase, std::nullopt, "4", "2024-05-05T00:00:00.000Z")}, {});
    // Storing a quote must not mark a half-done rebuild as finished, or cards not yet reached
    // would read as unpriced.
    EXPECT_FALSE(store().newestObservationsUsable());
    while (after) {
        after = store().rebuildNewestObservationsStep(*after, 1);
    }
    expectKeptAsRecomputed(db());
    // The new quote's row has an id made by the store, so the test can only check that the older
    // row no longer wins.
    EXPECT_NE(newestPikachu(), "pikachu-b");
    EXPECT_FALSE(store().beginNewestObservationRebuildUnlessCurrent());

    // A backup made before the newest rows existed, put back in place of the open file.
    db().execute("DROP TABLE price_snapshot_newest; DROP TABLE price_snapshot_newest_state;");
    // Brings the two tables back without their contents, so they cannot be used until the realign
    // below, which does in one call what took several steps above.
    db().execute(*embedded::dataResource("sql/additive.sql"));
    EXPECT_FALSE(store().newestObservationsUsable());
    store().realignNewestObservations();
    expectKeptAsRecomputed(db());
}

TEST_F(NewestObservationsTest, KeptAndSearchedReadsGiveTheSameObservations)
{
    insertObservation(db(), "t-old", Keys::charizard, "NULL", "2024-05-01T00:00:00.000Z", "10");
    insertObservation(db(), "t-new", Keys::charizard, "NULL", "2024-05-02T00:00:00.000Z", "11");
    insertObservation(db(), "t-holo", Keys::charizard, "'" + std::string(newestHolo) + "'", "2024-04-01T00:00:00.000Z",
                      "30");
    // An empty variant text, as older rows hold it, names no variant row.
    db().execute("PRAGMA foreign_keys = OFF;");
    insertObservation(db(), "p-empty-variant", Keys::pikachuBase, "''", "2024-05-03T00:00:00.000Z", "2");
    db().execute("PRAGMA foreign_keys = ON;");
    // NULL and '' both become the empty variant_key, so this row competes with p-empty-variant and
    // loses, 2 May against 3 May.
    insertObservation(db(), "p-no-variant", Keys::pikachuBase, "NULL", "2024-05-02T00:00:00.000Z", "1");
    insertObservation(db(), "raichu-old", Keys::raichu, "NULL", "2024-05-01T00:00:00.000Z", "4");
    insertObservation(db(), "raichu-new", Keys::raichu, "NULL", "2024-05-04T00:00:00.000Z", "5");
    // Gathers the results of four readers, each with its own prefix so that equal ids cannot be
    // confused. The list is sorted at the end because the two ways of reading may return rows in a
    // different order.
    const auto reads = [&] {
        std::vector<std::string> ids;
        for (const auto& snapshot : store().latestSnapshotsForOwnedCards()) {
            ids.push_back("owned:" + snapshot.id.rawValue() + ":" + snapshot.rawPayload.value_or(""));
        }
        for (const auto& snapshot : store().latestSnapshots(CardID(Keys::charizard), CardVariantID(newestHolo))) {
            ids.push_back("holo:" + snapshot.id.rawValue());
        }
        for (const auto& record : store().ownedMarketObservationRecords(std::nullopt)) {
            ids.push_back("record:" + record.recordName + ":" + record.fields.at("market"));
        }
        for (const auto& card : CollectionProgressStore(db()).missingCardRecords(SetID(Keys::baseSet), {})) {
            ids.push_back("missing:" + card.summary.id.rawValue() + ":" +
                          (card.cachedPrice ? card.cachedPrice->description() : std::string("-")));
        }
        std::ranges::sort(ids);
        return ids;
    };
    // These two assertions make sure the runs really take different paths; otherwise the
    // comparison would hold trivially.
    ASSERT_FALSE(store().newestObservationsUsable());
    const auto searched = reads();
    store().rebuildNewestObservations();
    ASSERT_TRUE(store().newestObservationsUsable());
    EXPECT_EQ(reads(), searched);
    // Equality alone would pass if both paths gave the same wrong price. Raichu must show 5 from
    // raichu-new, not the older 4.
    EXPECT_EQ(std::ranges::count(searched, std::string("missing:") + Keys::raichu + ":5"), 1);
}

} // namespace
} // namespace tessavane
