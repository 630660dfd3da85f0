/*
 * Follows market price observations between devices: local quotes become sync records in the
 * outbox, and records from elsewhere become price snapshots. The helpers build a quote or a
 * received record for the same Charizard at TCGplayer, so the two paths meet on one observation.
 * Publishing must queue each newest observation once, and applying must settle on the later
 * retrieval, whichever device it came from. Records that cannot be stored are turned away or, for
 * an unknown variant, put aside in a table of their own. The state is kept in the fixture's
 * database, which the tests query directly after each call.
 */
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/normalized_market_quote.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// The tests count from this fixed moment, midnight on 10 January 2026, and add minutes, hours or a
// year to it, so which observation is newer never depends on the clock.
const Timestamp marketObservationsFetched = std::chrono::sys_days{std::chrono::year{2026} / 1 / 10};

NormalizedMarketQuote marketObservationQuote(const std::string& market, Timestamp retrievedAt)
{
    NormalizedMarketQuote quote{};
    quote.cardID = CardID(Keys::charizard);
    quote.marketplaceCode = "tcgplayer";
    quote.currency = "USD";
    quote.market = Decimal::fromString(market);
    quote.retrievedAt = retrievedAt;
    quote.dataSource = "tcgdex";
    return quote;
}

// A received record of Charizard at TCGplayer, card level, as another device sends it.
PersonalSyncRecord receivedMarketObservation(const std::string& market = "41.5",
                                             Timestamp retrievedAt = marketObservationsFetched)
{
    // This is a record that applies as it stands; tests spoil or change single fields of it. The
    // market figure is also part of the hash, so records with different prices built here are
    // different observations.
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::marketObservation;
    record.recordName = MarketObservationSync::recordName(Keys::charizard, "", "mkt-tcgplayer");
    record.syncVersion = 3;
    record.originDeviceID = "other-device";
    // Both the record and its retrievedAt field carry the same time, which lets a test drop the
    // field and still know what time to expect.
    record.updatedAt = ISO8601::string(retrievedAt);
    record.fields = {
        {"cardID", Keys::charizard},
        {"variantID", ""},
        {"marketplaceID", "mkt-tcgplayer"},
        {"marketplaceName", "TCGplayer"},
        {"currency", "USD"},
        {"conditionID", ""},
        {"market", market},
        {"providerTimestamp", ""},
        {"retrievedAt", ISO8601::string(retrievedAt)},
        {"dataSource", "tcgdex"},
        {"observationHash", "hash-" + market},
    };
    // For this record type the map holds the observation hash, not a time as its name suggests.
    // The publishing test expects the same shape from the store.
    record.fieldModifiedAt = {{"observationHash", "hash-" + market}};
    record.payloadVersion = 1;
    return record;
}

class PricingStoreMarketObservationsTest : public ::testing::Test {
protected:
    SQLiteDatabase& db() { return m_fixture.database(); }
    // Makes a new store for each call, so what one call leaves for the next has to be in the
    // database.
    PricingStore store() { return PricingStore(db()); }
    std::int64_t count(const std::string& table, const std::string& where = "1")
    {
        return db().scalarInt("SELECT COUNT(*) FROM " + table + " WHERE " + where + ";");
    }
    std::string text(const std::string& sql)
    {
        // A NULL column comes back as the word NULL, which keeps it apart from a query that finds
        // no row.
        return db().queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0).value_or("NULL"); }).value_or("");
    }
    std::string newestMarket()
    {
        // Gives the market figure of the first snapshot for Charizard, or none if there is no
        // snapshot or it has no market price.
        const auto snapshots = store().latestSnapshots(CardID(Keys::charizard), std::nullopt);
        return snapshots.empty() || !snapshots.front().market ? "none" : snapshots.front().market->description();
    }

private:
    testing::CatalogFixture m_fixture;
};

TEST_F(PricingStoreMarketObservationsTest, PublishingQueuesEachNewestObservationOnce)
{
    // Inserting the quote is enough to queue its record: the outbox row is checked below before
    // any explicit publish.
    ASSERT_EQ(store().insertQuotes({marketObservationQuote("40", marketObservationsFetched)}, {}), 1);
    const auto records = store().ownedMarketObservationRecords(std::nullopt);
    ASSERT_EQ(records.size(), 1U);
    const auto& record = records.front();
    EXPECT_EQ(record.recordName, MarketObservationSync::recordName(Keys::charizard, "", "mkt-tcgplayer"));
    EXPECT_EQ(record.updatedAt, ISO8601::string(marketObservationsFetched));
    EXPECT_EQ(record.fields.size(), 20U);
    EXPECT_EQ(record.fields.at("market"), "40");
    EXPECT_EQ(record.fields.at("low"), "");
    EXPECT_EQ(record.fieldModifiedAt,
              (SyncFieldMap{{"observationHash", text("SELECT observation_hash FROM price_snapshots;")}}));
    EXPECT_EQ(count("sync_outbox", "entity_type = 'marketObservation' AND operation = 'create' AND local_version = 1"),
              1);
    // Remembered to show that a publish with nothing new leaves the collection revision alone as
    // well as the outbox.
    const auto revision = text("SELECT value FROM database_metadata WHERE key = 'local_collection_revision';");

    store().publishOwnedMarketObservations(std::nullopt);
    EXPECT_EQ(count("sync_outbox"), 1);
    EXPECT_EQ(text("SELECT value FROM database_metadata WHERE key = 'local_collection_revision';"), revision);

    // Acknowledged: still nothing to send until a new observation arrives, which goes as version 2.
    db().execute("UPDATE sync_outbox SET status = 'synced';");
    // The acknowledgement has two parts, the status of the outbox row and the synced version of
    // the entity. This call records that version 1 has arrived.
    SyncOutboxStore(db()).markEntitySynced(SyncEntityType::marketObservation, record.recordName, 1);
    store().publishOwnedMarketObservations(std::vector<CardID>{CardID(Keys::charizard)});
    // An empty list selects no cards, while std::nullopt selects all the owned ones, so the two
    // must not be swapped.
    store().publishOwnedMarketObservations(std::vector<CardID>{});
    EXPECT_EQ(count("sync_outbox"), 1);
    ASSERT_EQ(
        store().insertQuotes({marketObservationQuote("45", marketObservationsFetched + std::chrono::hours(1))}, {}), 1);
    // The quote from one hour later is a new observation of an entity that was already sent, so it
    // is queued as an update with version 2, not as a second create.
    EXPECT_EQ(count("sync_outbox", "operation = 'update' AND local_version = 2 AND status = 'pending'"), 1);
}

TEST_F(PricingStoreMarketObservationsTest, LegacyRealFiguresAreSharedAndCountedByTheirColumns)
{
    // Charizard: market only in its REAL column. Pikachu: trend only in REAL, which is shared but not counted.
    // Raichu is not owned.
    db().execute(std::string("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market, "
                             "market_text, trend, retrieved_at, observation_hash) VALUES "
                             "('a', '") +
                 Keys::charizard +
                 "', 'mkt-tcgplayer', 'USD', 3.5, '', NULL, '2026-01-01T00:00:00.000Z', ''), ('b', '" +
                 Keys::pikachuBase +
                 "', 'mkt-cardmarket', 'EUR', NULL, NULL, 2.25, '2026-01-01T00:00:00.000Z', 'x'), "
                 "('c', '" +
                 Keys::raichu + "', 'mkt-tcgplayer', 'USD', 9, NULL, NULL, '2026-01-01T00:00:00.000Z', 'y');");

    // Three snapshots give a count of 1 but two records: Charizard has a market price, Pikachu
    // only a trend, and Raichu's card is not owned.
    EXPECT_EQ(store().ownedMarketObservationCount(), 1);
    auto records = store().ownedMarketObservationRecords(std::nullopt);
    ASSERT_EQ(records.size(), 2U);
    // The test does not rely on the order in which records are returned; sorted by card, Charizard
    // comes before Pikachu.
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a.fields.at("cardID") < b.fields.at("cardID"); });
    EXPECT_EQ(records[0].fields.at("market"), "3.5");
    // No stored hash: the canonical one from the payload texts.
    EXPECT_EQ(
        records[0].fields.at("observationHash"),
        MarketObservationSync::canonicalHash("", Keys::charizard, "", "mkt-tcgplayer", "USD", "", records[0].fields));
    EXPECT_EQ(records[1].fields.at("trend"), "2.25");
    EXPECT_TRUE(store().ownedMarketObservationRecords(std::vector<CardID>{}).empty());
    // Naming a card does not get round the ownership rule: Raichu has a snapshot, yet no record is
    // made for it.
    EXPECT_TRUE(store().ownedMarketObservationRecords(std::vector<CardID>{CardID(Keys::raichu)}).empty());
}

TEST(PricingStoreMarketObservationApplyTest, IncompleteOrForeignRecordsAreTurnedAway)
{
    using enum MarketObservationApplyOutcome;
    using Change = std::function<void(PersonalSyncRecord&)>;
    // Each case changes one thing in a record that would otherwise be inserted, so the outcome can
    // be traced to that change. A tombstone or an unknown marketplace is rejected, while an
    // unknown card or an unusable price, hash or time counts as missing.
    const struct {
        const char* name;
        Change change;
        MarketObservationApplyOutcome expected;
    } cases[] = {
        {"complete", [](auto&) {}, inserted},
        {"tombstone", [](auto& r) { r.deleted = true; }, rejected},
        {"unknown marketplace", [](auto& r) { r.fields["marketplaceID"] = "mkt-nowhere"; }, rejected},
        {"unknown card", [](auto& r) { r.fields["cardID"] = "card.unknown"; }, ignoredMissing},
        {"no price", [](auto& r) { r.fields["market"] = "n/a"; }, ignoredMissing},
        {"no hash", [](auto& r) { r.fields.erase("observationHash"); }, ignoredMissing},
        {"no time", [](auto& r) { r.fields["retrievedAt"] = "soon"; }, ignoredMissing},
    };
    for (const auto& entry : cases) {
        // A fresh database for each case keeps the row inserted by the complete record out of the
        // later counts.
        testing::CatalogFixture fixture;
        auto record = receivedMarketObservation();
        entry.change(record);
        EXPECT_EQ(PricingStore(fixture.database()).applyRemoteMarketObservation(record), entry.expected) << entry.name;
        const auto stored = fixture.database().scalarInt("SELECT COUNT(*) FROM price_snapshots;");
        EXPECT_EQ(stored, entry.expected == inserted ? 1 : 0) << entry.name;
        // Nothing is deferred in any of these cases, not even for the unknown card. Deferral is
        // tested below with an unknown variant.
        EXPECT_EQ(fixture.database().scalarInt("SELECT COUNT(*) FROM deferred_market_observations;"), 0);
    }
}

TEST_F(PricingStoreMarketObservationsTest, AnUnknownVariantIsDeferredAndItsLatestDeliveryKept)
{
    auto record = receivedMarketObservation("41");
    record.fields["variantID"] = "card.tcgdex.base1-4.variant.shadowless";
    EXPECT_EQ(store().applyRemoteMarketObservation(record), MarketObservationApplyOutcome::ignoredMissing);
    // The second delivery has the same record name and variant but a new price, so it has to take
    // the place of the first payload.
    record.fields["market"] = "43";
    EXPECT_EQ(store().applyRemoteMarketObservation(record), MarketObservationApplyOutcome::ignoredMissing);

    EXPECT_EQ(count("price_snapshots"), 0);
    // The outcome is ignoredMissing whether a record is deferred or dropped, so only this table
    // shows that it was kept, and the price in the JSON shows which delivery it was.
    EXPECT_EQ(count("deferred_market_observations",
                    "variant_id = 'card.tcgdex.base1-4.variant.shadowless' AND record_name = '" + record.recordName +
                        "' AND payload_json LIKE '%\"market\":\"43\"%'"),
              1);
}

TEST_F(PricingStoreMarketObservationsTest, AReceivedObservationIsStoredAsSyncedWithItsRecordTimes)
{
    auto record = receivedMarketObservation("41.5");
    // Without this field the record's own updatedAt becomes the retrieval time. The unreadable
    // time in the table of cases above is different: there the field is present and the record is
    // not stored.
    record.fields.erase("retrievedAt");
    // An unknown condition does not stop the record, unlike an unknown variant. The snapshot is
    // stored with no condition, read below as none.
    record.fields["conditionID"] = "condition-unknown-here";
    record.fields["providerTimestamp"] = "2026-01-09T08:00:00.000Z";
    EXPECT_EQ(store().applyRemoteMarketObservation(record), MarketObservationApplyOutcome::inserted);

    EXPECT_EQ(text("SELECT retrieved_at || ' ' || provider_timestamp || ' ' || observation_kind || ' ' || "
                   "observation_hash || ' ' || market_text || ' ' || COALESCE(condition_id, 'none') || ' ' || "
                   "COALESCE(marketplace_product_id, 'none') || ' ' || COALESCE(low_text, 'none') FROM "
                   "price_snapshots;"),
              record.updatedAt + " 2026-01-09T08:00:00.000Z personal_sync hash-41.5 41.5 none none none");
    // The version from the record, 3, is stored as already synced. That is what keeps the next
    // publish from queueing the observation again.
    EXPECT_EQ(
        text("SELECT last_synced_version FROM sync_entity_metadata WHERE entity_id = '" + record.recordName + "';"),
        "3");
    // Accepted from elsewhere: not sent back.
    store().publishOwnedMarketObservations(std::nullopt);
    EXPECT_EQ(count("sync_outbox"), 0);
    // The same observation again adds nothing.
    EXPECT_EQ(store().applyRemoteMarketObservation(record), MarketObservationApplyOutcome::ignoredIdentical);
    EXPECT_EQ(count("price_snapshots"), 1);
}

TEST(PricingStoreMarketObservationApplyTest, TheLaterRetrievalWinsOnBothDevices)
{
    testing::CatalogFixture first;
    testing::CatalogFixture second;
    PricingStore firstStore(first.database());
    PricingStore secondStore(second.database());
    // The two devices fetch the same card one minute apart, 40 first and 44 second, and then
    // exchange records. Both must end at 44.
    ASSERT_EQ(firstStore.insertQuotes({marketObservationQuote("40", marketObservationsFetched)}, {}), 1);
    ASSERT_EQ(secondStore.insertQuotes(
                  {marketObservationQuote("44", marketObservationsFetched + std::chrono::minutes(1))}, {}),
              1);
    // Both sets of records are taken before either is applied, so each device sends what it
    // fetched itself.
    const auto fromFirst = firstStore.ownedMarketObservationRecords(std::nullopt);
    const auto fromSecond = secondStore.ownedMarketObservationRecords(std::nullopt);
    ASSERT_EQ(fromFirst.size(), 1U);
    ASSERT_EQ(fromSecond.size(), 1U);

    // The order of the exchange shows both sides of the rule: the second device keeps its 44
    // against the older 40, and the first replaces its 40 with the later 44.
    EXPECT_EQ(secondStore.applyRemoteMarketObservation(fromFirst[0]), MarketObservationApplyOutcome::ignoredOlder);
    EXPECT_EQ(firstStore.applyRemoteMarketObservation(fromSecond[0]), MarketObservationApplyOutcome::updated);
    for (auto* store : {&firstStore, &secondStore}) {
        const auto latest = store->latestSnapshots(CardID(Keys::charizard), std::nullopt);
        ASSERT_EQ(latest.size(), 1U);
        EXPECT_EQ(latest[0].market, Decimal::fromString("44"));
    }
    // A device that fetched the same observation itself stores no second row.
    EXPECT_EQ(secondStore.applyRemoteMarketObservation(fromSecond[0]), MarketObservationApplyOutcome::ignoredIdentical);
    EXPECT_EQ(second.database().scalarInt("SELECT COUNT(*) FROM price_snapshots;"), 1);
}

TEST_F(PricingStoreMarketObservationsTest, AFutureDatedRecordCountsAsReceivedNow)
{
    const Timestamp now = marketObservationsFetched;
    // The record claims to be a year ahead of the now passed in, and its provider time lies even
    // further off. Both are brought back to now when stored, as is the time in the sync metadata.
    auto record = receivedMarketObservation("99", now + std::chrono::days(365));
    record.fields["providerTimestamp"] = "9999-01-01T00:00:00.000Z";
    EXPECT_EQ(store().applyRemoteMarketObservation(record, now), MarketObservationApplyOutcome::inserted);
    EXPECT_EQ(text("SELECT retrieved_at || ' ' || provider_timestamp FROM price_snapshots;"),
              ISO8601::string(now) + " " + ISO8601::string(now));
    EXPECT_EQ(text("SELECT updated_at FROM sync_entity_metadata WHERE entity_id = '" + record.recordName + "';"),
              ISO8601::string(now));

    // A local quote one minute after now must win over the 99. With the claimed date kept, the
    // received record would have stayed the newest for a year.
    ASSERT_EQ(store().insertQuotes({marketObservationQuote("40", now + std::chrono::minutes(1))}, {}), 1);
    EXPECT_EQ(newestMarket(), "40");
    // Delivered again later, still dated ahead: the local observation stays the newest.
    EXPECT_EQ(store().applyRemoteMarketObservation(record, now + std::chrono::seconds(30)),
              MarketObservationApplyOutcome::ignoredOlder);
    EXPECT_EQ(newestMarket(), "40");
}

} // namespace
} // namespace tessavane
