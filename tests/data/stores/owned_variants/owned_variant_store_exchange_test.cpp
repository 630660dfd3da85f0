/*
 * Runs owned-card variant data through its exchange paths on a seeded SQLite database: export,
 * incoming records, file import, upload publication and parked price observations. A provider
 * answer first fills the enriched variants and the card's hydration row; the tests then apply
 * records, import a list or publish, and read the result back with SQL. State passes between steps
 * through the database, since store() builds a new object for each call. The sync metadata shows
 * whether an incoming record was acknowledged, and sync_outbox shows what waits for upload.
 */
#include "data/database/statement_values.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
namespace Keys = testing::CatalogFixtureKeys;

// Must name the same instant as the string below: answers take the Timestamp, while records and
// exported fields are compared with the text.
const Timestamp ownedExchangeTime = *ISO8601::date("2026-03-01T12:00:00.000Z");
const std::string ownedExchangeStamp = "2026-03-01T12:00:00.000Z";

// Googletest builds a new fixture object for each test, so rows, sync versions and outbox entries
// never carry over from one test to the next.
class OwnedVariantExchangeTest : public ::testing::Test {
protected:
    SQLiteDatabase& db() { return fixture.database(); }
    // Returned by value and used for one call, so an assertion sees what reached the database and
    // not something a store object remembers.
    OwnedVariantStore store() { return OwnedVariantStore(db()); }
    std::int64_t count(const std::string& sql) { return db().scalarInt(sql); }

    // Stores a provider answer for one card. Because variantsWereReported is true, a flag left
    // false counts as a real "no": {.holo = true} on Charizard gives a confirmed holo and a
    // rejected first edition, and {} on Pikachu gives a rejected normal and the status "empty".
    // The call queues no upload, which the publication test depends on.
    void hydrate(const std::string& cardID, const std::string& providerCardID, CatalogIngestVariants variants,
                 Timestamp at = ownedExchangeTime)
    {
        store().applyOwnedProviderVariants(CardID(cardID),
                                           OwnedProviderVariantsAnswer{.provider = "tcgdex",
                                                                       .providerCardID = providerCardID,
                                                                       .variants = variants,
                                                                       .variantsWereReported = true,
                                                                       .hydratedAt = at,
                                                                       .documentChecksum = "sum"},
                                           false);
    }

    // A variant record as another device sends it.
    static PersonalSyncRecord incomingVariant(const std::string& cardID, const std::string& key,
                                              const std::string& provenance, const std::string& hydratedAt)
    {
        // Built with the store's own helper so that recordName and the variantID field agree, for
        // instance card.tcgdex.base1-4 and holo give card.tcgdex.base1-4.variant.holo. A record in
        // which the two differ is dropped, as a later test shows.
        const auto id = OwnedVariantStore::variantIdentifier(cardID, key);
        PersonalSyncRecord record;
        record.recordType = SyncEntityType::cardVariant;
        record.recordName = id;
        // A version that local rows would not have by chance: finding 4 as the last synced version
        // proves that it came from this record.
        record.syncVersion = 4;
        record.originDeviceID = "other-device";
        record.updatedAt = hydratedAt;
        // The same eleven fields that an exported variant has. The display name "Shiny" is no
        // standard name for the keys used here, so a test can tell whether the store copied it or
        // chose its own.
        record.fields = {{"recordKind", "variant"},
                         {"variantID", id},
                         {"cardID", cardID},
                         {"provider", "tcgdex"},
                         {"providerCardID", "x"},
                         {"providerVariantKey", key},
                         {"displayName", "Shiny"},
                         {"provenance", provenance},
                         {"hydratedAt", hydratedAt},
                         {"providerUpdatedAt", ""},
                         {"documentChecksum", "remote"}};
        return record;
    }

    // A marker speaks for the whole card, not for one variant: it has a hydration status in place
    // of a variant key, and its name is the card's identifier behind "hydration.". Version 2 keeps
    // its acknowledgement apart from that of a variant record, which carries 4.
    static PersonalSyncRecord incomingMarker(const std::string& cardID, const std::string& status)
    {
        PersonalSyncRecord record;
        record.recordType = SyncEntityType::cardVariant;
        record.recordName = "hydration." + cardID;
        record.syncVersion = 2;
        record.fields = {{"recordKind", "hydration"}, {"cardID", cardID},          {"provider", "tcgdex"},
                         {"providerCardID", "x"},     {"hydrationStatus", status}, {"hydratedAt", ownedExchangeStamp}};
        return record;
    }

    // Gives "none" when the variant has no row and an empty string when the row has a NULL
    // provenance, so the two cases stay apart in a failed assertion.
    std::string provenance(const std::string& cardID, const std::string& key)
    {
        return db()
            .queryOne(
                "SELECT provenance FROM enriched_card_variants WHERE id = ?;",
                [&](SQLiteStatement& s) { bindAll(s, OwnedVariantStore::variantIdentifier(cardID, key)); },
                [](SQLiteStatement& row) { return row.text(0).value_or(""); })
            .value_or("none");
    }

    // Reads the card's hydration status through the store; "none" means that the card has no
    // hydration row.
    std::string queueStatus(const std::string& cardID)
    {
        const auto row = store().ownedVariantHydration(CardID(cardID));
        return row ? std::string(toString(row->status)) : "none";
    }

    // Empty both when there is no metadata row and when the row has no synced version. A test that
    // must prove the row is absent therefore asks entityMetadataRaw itself.
    std::optional<std::int64_t> lastSynced(const std::string& name)
    {
        const auto metadata = SyncOutboxStore(db()).entityMetadataRaw(SyncEntityType::cardVariant, name);
        return metadata ? metadata->lastSynced : std::nullopt;
    }

    testing::CatalogFixture fixture;
};

TEST_F(OwnedVariantExchangeTest, ExportBuildsRecordsOfOwnedCardsOnly)
{
    hydrate(Keys::charizard, "base1-4", {.holo = true});
    hydrate(Keys::raichu, "base1-14", {.holo = true}); // not owned
    hydrate(Keys::pikachuBase, "base1-58", {});
    // Takes the answer time away from Pikachu's rows, so the export has to find another value for
    // updatedAt while the hydratedAt field stays empty.
    db().execute("UPDATE enriched_card_variants SET hydrated_at = NULL WHERE id LIKE 'card.tcgdex.base1-58.%';");

    const auto records = store().exportOwnedVariantRecords();
    std::vector<std::string> names;
    for (const auto& record : records) {
        names.push_back(record.recordName);
        EXPECT_EQ(record.recordType, SyncEntityType::cardVariant);
        // The hash travels in fieldModifiedAt, not among the fields it covers. Computing it again
        // from the finished record would expose a field that was changed after hashing.
        EXPECT_EQ(record.fieldModifiedAt.at("enrichmentHash"), OwnedVariantSync::enrichmentHash(record.fields));
    }
    // Charizard's confirmed holo and rejected first edition, Pikachu's rejected normal, then Pikachu's marker.
    EXPECT_EQ(names,
              (std::vector<std::string>{"card.tcgdex.base1-4.variant.first_edition", "card.tcgdex.base1-4.variant.holo",
                                        "card.tcgdex.base1-58.variant.normal", "hydration.card.tcgdex.base1-58"}));
    // The indexes follow the name list above: 0 is the first edition, 1 the holo, 2 Pikachu's
    // normal and 3 the marker. Charizard has no marker because it has a confirmed variant.
    EXPECT_EQ(records[0].fields.size(), 11U);
    EXPECT_EQ(records[1].updatedAt, ownedExchangeStamp);
    EXPECT_EQ(records[2].fields.at("hydratedAt"), "");
    // Even without an answer time a record needs a non-empty updatedAt; here hydratedAt is "" and
    // updatedAt must still hold something.
    EXPECT_NE(records[2].updatedAt, "");
    EXPECT_EQ(records[3].fields.at("hydrationStatus"), "empty");
    EXPECT_EQ(records[3].fields.size(), 8U);

    // The enriched rows stay in place. The export comes out empty because ownership is read from
    // collection_items at the time of the call.
    db().execute("DELETE FROM collection_items;");
    EXPECT_TRUE(store().exportOwnedVariantRecords().empty());
}

// Follows one variant through a tie, a newer and an older record. Each step builds on the
// provenance and time that the one before it left, so the steps cannot be reordered.
TEST_F(OwnedVariantExchangeTest, IncomingVariantsFollowTheMergeRule)
{
    hydrate(Keys::charizard, "base1-4", {.holo = true});
    // 12:01:00, one minute after the stored confirmation, which makes the next record strictly
    // newer.
    const auto later = ISO8601::string(ownedExchangeTime + 60s);

    // Rejection at the same time as the stored confirmation: ignored, acknowledged.
    const auto same = incomingVariant(Keys::charizard, "holo", "provider_rejected", ownedExchangeStamp);
    store().applyRemoteCardVariant(same);
    EXPECT_EQ(provenance(Keys::charizard, "holo"), "provider_confirmed");
    // The record's version is noted although its content lost. A lost merge is thus settled,
    // unlike a record that cannot apply, which leaves no metadata at all.
    EXPECT_EQ(lastSynced(same.recordName), 4);

    // A later rejection wins; with no confirmation left the card's row becomes empty.
    store().applyRemoteCardVariant(incomingVariant(Keys::charizard, "holo", "provider_rejected", later));
    EXPECT_EQ(provenance(Keys::charizard, "holo"), "provider_rejected");
    // The rejection changes the provenance in enriched_card_variants; the row that the earlier
    // confirmation put into card_variants is not taken away.
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_variants WHERE id = 'card.tcgdex.base1-4.variant.holo'"), 1);
    EXPECT_EQ(queueStatus(Keys::charizard), "succeeded"); // a success is never replaced by a marker

    // A confirmation for a card left empty projects the variant and marks it succeeded.
    hydrate(Keys::pikachuBase, "base1-58", {});
    // Guards the premise of the next step: without "empty" here, reaching "succeeded" below would
    // prove nothing about the incoming confirmation.
    ASSERT_EQ(queueStatus(Keys::pikachuBase), "empty");
    store().applyRemoteCardVariant(incomingVariant(Keys::pikachuBase, "reverse", "provider_confirmed", later));
    EXPECT_EQ(provenance(Keys::pikachuBase, "reverse"), "provider_confirmed");
    // The incoming record said "Shiny". The stored name is the standard one for the key reverse,
    // so a remote device cannot rename a variant.
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_variants WHERE id = 'card.tcgdex.base1-58.variant.reverse' "
                    "AND display_name = 'Reverse Holofoil'"),
              1);
    EXPECT_EQ(queueStatus(Keys::pikachuBase), "succeeded");

    // Same provenance, older time: ignored.
    store().applyRemoteCardVariant(
        incomingVariant(Keys::pikachuBase, "reverse", "provider_rejected", ISO8601::string(ownedExchangeTime)));
    // The stored confirmation is from 12:01 and the incoming rejection from 12:00, so the older
    // one loses.
    EXPECT_EQ(provenance(Keys::pikachuBase, "reverse"), "provider_confirmed");
}

// Each record has one reason to be dropped, and the whole set runs before any answer is stored, so
// the zero counts afterwards also rule out a partial write.
TEST_F(OwnedVariantExchangeTest, IncomingRecordsThatCannotApplyAreDroppedUnacknowledged)
{
    // The key, provenance and time are acceptable; what is missing is a row for this card in the
    // catalog.
    auto unknownCard = incomingVariant("card.tcgdex.missing", "holo", "provider_confirmed", ownedExchangeStamp);
    auto badIdentifier = incomingVariant(Keys::charizard, "holo", "provider_confirmed", ownedExchangeStamp);
    // The field lacks the ".variant." part and so no longer matches what the card and key give,
    // while recordName keeps its correct form.
    badIdentifier.fields["variantID"] = "card.tcgdex.base1-4.holo";
    // Variant keys are matched by exact case: "holo" is a key, "Holo" is not.
    auto badKey = incomingVariant(Keys::charizard, "Holo", "provider_confirmed", ownedExchangeStamp);
    auto placeholder = incomingVariant(Keys::charizard, "holo", "placeholder", ownedExchangeStamp);
    // "pending" describes work still to be done and not a result, so it is not accepted from
    // another device.
    const auto pending = incomingMarker(Keys::charizard, "pending");
    for (const auto& record : {unknownCard, badIdentifier, badKey, placeholder, pending}) {
        store().applyRemoteCardVariant(record);
        // No metadata row may exist, which is stricter than an empty synced version. Two of the
        // records share the name card.tcgdex.base1-4.variant.holo, so the check runs after each
        // record and not once at the end.
        EXPECT_FALSE(SyncOutboxStore(db()).entityMetadataRaw(SyncEntityType::cardVariant, record.recordName))
            << record.recordName;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM enriched_card_variants"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM owned_variant_hydration"), 0);

    // A tombstone changes only the bookkeeping.
    hydrate(Keys::charizard, "base1-4", {.holo = true});
    auto tombstone = incomingVariant(Keys::charizard, "holo", "provider_rejected", ownedExchangeStamp);
    tombstone.deleted = true;
    tombstone.deletedAt = ownedExchangeStamp;
    store().applyRemoteCardVariant(tombstone);
    EXPECT_EQ(provenance(Keys::charizard, "holo"), "provider_confirmed");
    EXPECT_TRUE(SyncOutboxStore(db()).entityMetadataRaw(SyncEntityType::cardVariant, tombstone.recordName)->deletedAt);
}

TEST_F(OwnedVariantExchangeTest, IncomingMarkersNeverOverrideAConfirmation)
{
    hydrate(Keys::charizard, "base1-4", {.holo = true});
    const auto covered = incomingMarker(Keys::charizard, "empty");
    store().applyRemoteCardVariant(covered);
    EXPECT_EQ(queueStatus(Keys::charizard), "succeeded");
    // The marker changed nothing, yet its version 2 is recorded, just as for a variant record that
    // loses the merge.
    EXPECT_EQ(lastSynced(covered.recordName), 2);

    // Pikachu has no hydration row at this point, so the marker itself creates one with the status
    // it carries.
    store().applyRemoteCardVariant(incomingMarker(Keys::pikachuBase, "permanent_failure"));
    EXPECT_EQ(queueStatus(Keys::pikachuBase), "permanent_failure");
    // A status the store does not know is read as "empty" and replaces the failure. This differs
    // from "pending", a known status that gets the record dropped.
    store().applyRemoteCardVariant(incomingMarker(Keys::pikachuBase, "surprise"));
    EXPECT_EQ(queueStatus(Keys::pikachuBase), "empty");
}

// Imports a list in which valid, invalid and unknown entries are mixed, repeats it to show that it
// adds nothing twice, then exports what has become owned.
TEST_F(OwnedVariantExchangeTest, ImportCountsNewRowsAndUsesStandardNames)
{
    const auto record = [](const std::string& cardID, const std::string& key, const std::string& provenance) {
        return OwnedVariantExportRecord{.cardID = cardID,
                                        .provider = "tcgdex",
                                        .providerCardID = "from-file",
                                        .variantID = OwnedVariantStore::variantIdentifier(cardID, key),
                                        .providerVariantKey = key,
                                        .displayName = "Custom",
                                        .provenance = provenance,
                                        .hydratedAt = ownedExchangeStamp};
    };
    // Placed first on purpose. Its provenance keeps it from being stored as a variant, but its
    // provider card ID must still reach the card's hydration row, because the first entry of a
    // card decides that value.
    auto invalidFirst = record(Keys::raichu, "holo", "placeholder");
    invalidFirst.providerCardID = "first-of-card";
    const std::vector<OwnedVariantExportRecord> list{
        invalidFirst,
        record(Keys::raichu, "holo", "provider_confirmed"),
        record(Keys::raichu, "normal", "provider_rejected"),
        record("card.tcgdex.missing", "holo", "provider_confirmed"),
    };
    // Four entries give 2: the placeholder and the unknown card are left out, and the confirmed
    // holo and the rejected normal are new. The second run finds both rows and counts 0.
    EXPECT_EQ(store().importOwnedVariantEnrichment(list, false), 2);
    EXPECT_EQ(store().importOwnedVariantEnrichment(list, false), 0);
    // The list said "Custom"; as with incoming records, the name comes from the variant key.
    EXPECT_EQ(count("SELECT COUNT(*) FROM enriched_card_variants WHERE display_name = 'Holofoil'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_variants WHERE id = 'card.tcgdex.base1-14.variant.holo'"), 1);
    const auto row = store().ownedVariantHydration(CardID(Keys::raichu)).value();
    EXPECT_EQ(row.status, OwnedVariantHydrationStatus::succeeded);
    EXPECT_EQ(row.providerCardID, "first-of-card");
    // Importing queues nothing for upload here; cardVariant entries reach the outbox by way of
    // publishOwnedVariantEnrichment.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'cardVariant'"), 0);

    // The export carries the confirmed variants of owned cards.
    db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES ('item-raichu', "
                 "'card.tcgdex.base1-14', 1, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');");
    const auto document = store().exportCatalogEnrichmentDocument(ownedExchangeTime);
    EXPECT_EQ(document.format, "tessavane-catalog-enrichment");
    EXPECT_EQ(document.exportedAt, ownedExchangeStamp);
    // Raichu has two enriched rows by now, but the normal one is rejected, so a single record is
    // left.
    ASSERT_EQ(document.records.size(), 1U);
    EXPECT_EQ(document.records[0].variantID, "card.tcgdex.base1-14.variant.holo");
    EXPECT_EQ(document.records[0].displayName, "Holofoil");
}

TEST_F(OwnedVariantExchangeTest, PublicationQueuesChangedOrUnacknowledgedRecordsOnly)
{
    hydrate(Keys::charizard, "base1-4", {.holo = true});
    hydrate(Keys::pikachuBase, "base1-58", {.normal = true});
    // A missing row counts as 0 and the text value is cast to a number, so before + 1 holds
    // whether or not a revision was stored earlier.
    const auto revision = [&] {
        return count("SELECT COALESCE(MAX(CAST(value AS INTEGER)), 0) FROM database_metadata "
                     "WHERE key = 'local_collection_revision'");
    };
    // The condition is pasted into the SQL as it stands; "1" is always true and counts every
    // cardVariant entry.
    const auto outbox = [&](const std::string& where) {
        return count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'cardVariant' AND " + where);
    };

    const auto before = revision();
    store().publishOwnedVariantEnrichment(CardID(Keys::charizard));
    // Two entries for one answer: the confirmed holo and the rejected first edition. Neither was
    // uploaded before, so both are creations at version 1.
    EXPECT_EQ(outbox("entity_id LIKE 'card.tcgdex.base1-4.%' AND operation = 'create' AND local_version = 1"), 2);
    EXPECT_EQ(outbox("entity_id LIKE 'card.tcgdex.base1-58.%'"), 0);
    // The revision rises once for the call, not once for each of the two queued records.
    EXPECT_EQ(revision(), before + 1);

    // Pending upload, nothing changed: nothing more.
    store().publishOwnedVariantEnrichment(CardID(Keys::charizard));
    EXPECT_EQ(outbox("1"), 2);
    EXPECT_EQ(revision(), before + 1);

    // Acknowledged at version 3, then changed: version 4 as an update.
    const std::string holo = "card.tcgdex.base1-4.variant.holo";
    db().execute("DELETE FROM sync_outbox;");
    // Plays the part of a finished upload: the outbox is emptied and both versions are set to the
    // same number, which is what marks a record as acknowledged.
    db().execute("UPDATE sync_entity_metadata SET sync_version = 3, last_synced_version = 3 "
                 "WHERE entity_type = 'cardVariant';");
    store().publishOwnedVariantEnrichment(CardID(Keys::charizard));
    EXPECT_EQ(outbox("1"), 0);
    // The answer has the same variants but a later time. That alone changes the record's fields
    // and makes it count as changed.
    hydrate(Keys::charizard, "base1-4", {.holo = true}, ownedExchangeTime + 60s);
    // Without a card the call covers the owned cards together: Charizard's holo goes from version
    // 3 to 4, and Pikachu's variant, never published so far, is queued as a creation.
    store().publishOwnedVariantEnrichment(std::nullopt);
    EXPECT_EQ(outbox("entity_id = '" + holo + "' AND operation = 'update' AND local_version = 4"), 1);
    EXPECT_EQ(outbox("entity_id LIKE 'card.tcgdex.base1-58.%' AND operation = 'create'"), 1);
}

// Follows three price observations that arrive before their variants exist, and checks that a
// later answer releases those of its own card without disturbing the others.
TEST_F(OwnedVariantExchangeTest, ParkedObservationsWaitForTheirVariant)
{
    const auto observation = [](const std::string& name, const std::string& cardID, const std::string& variantID) {
        PersonalSyncRecord record;
        record.recordType = SyncEntityType::marketObservation;
        record.recordName = name;
        record.syncVersion = 1;
        record.updatedAt = ownedExchangeStamp;
        // Every payload carries Raichu's identifier in its note. Looking for the identifier
        // anywhere in the JSON would therefore pick up Mr. Mime's observation as well; the cardID
        // field has to decide.
        record.fields = {{"cardID", cardID},
                         {"variantID", variantID},
                         {"marketplaceID", "mkt-tcgplayer"},
                         {"currency", "USD"},
                         {"market", "12.5"},
                         {"retrievedAt", ownedExchangeStamp},
                         {"observationHash", "hash-" + name},
                         {"note", Keys::raichu}};
        return record;
    };
    const auto holo = OwnedVariantStore::variantIdentifier(Keys::raichu, "holo");
    const auto reverse = OwnedVariantStore::variantIdentifier(Keys::raichu, "reverse");
    PricingStore pricing(db());
    // The outcome says "ignored", but the observation is kept: the count of 3 below shows that it
    // was parked.
    EXPECT_EQ(pricing.applyRemoteMarketObservation(observation("obs-holo", Keys::raichu, holo)),
              MarketObservationApplyOutcome::ignoredMissing);
    pricing.applyRemoteMarketObservation(observation("obs-reverse", Keys::raichu, reverse));
    // Another card's observation whose JSON mentions Raichu.
    pricing.applyRemoteMarketObservation(
        observation("obs-other", Keys::mrMime, OwnedVariantStore::variantIdentifier(Keys::mrMime, "holo")));
    ASSERT_EQ(count("SELECT COUNT(*) FROM deferred_market_observations"), 3);
    // A recognisable value instead of a time: if a retry removed the row and parked it anew,
    // "first" would be gone.
    db().execute("UPDATE deferred_market_observations SET created_at = 'first';");
    // A payload that cannot be parsed must neither stop the retry of the other rows nor be removed
    // by it.
    db().execute("INSERT INTO deferred_market_observations VALUES ('broken', 'x', 'not json', 'first');");

    // Raichu's holo appears through its answer; the answer retries Raichu's parked observations only.
    hydrate(Keys::raichu, "base1-14", {.holo = true});
    EXPECT_EQ(count("SELECT COUNT(*) FROM price_snapshots WHERE card_variant_id = '" + holo + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM deferred_market_observations WHERE record_name = 'obs-reverse' "
                    "AND created_at = 'first'"),
              1);
    // Of four parked rows one was applied. The reverse, Mr. Mime's observation and the broken row
    // remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM deferred_market_observations"), 3);

    hydrate(Keys::mrMime, "base2-6", {.holo = true});
    // Mr. Mime's answer already applied its own observation, so a retry over all cards finds
    // nothing more to apply, and 3 rows have become 2.
    EXPECT_EQ(store().retryDeferredMarketObservations(std::nullopt, std::nullopt), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM deferred_market_observations"), 2); // reverse still waits; broken stays
}

} // namespace
} // namespace tessavane
