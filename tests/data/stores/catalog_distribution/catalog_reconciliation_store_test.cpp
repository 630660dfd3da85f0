/*
 * Runs CatalogReconciliationStore against a fixture database and checks, mostly through SQL, how
 * user-created cards are matched to official ones and then replaced by them. A reconciliation pass
 * turns the provider identifier in a provisional card's stored JSON into a proposal row, a
 * decision may be set on that row, and a replacement moves the personal data to the official card
 * and deletes the provisional one. The first fixture supplies helpers for proposals; the second
 * derives from it and prepares a proposal with copies, a scan, deck slots and flags ready to be
 * merged. Replacement tests depend on that order: cards and copies first, then a reconciliation
 * pass, then the replacement.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/audit/audit_store.h"
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "data/stores/collection/collection_store.h"
#include "models/catalog_distribution/catalog_distribution_error.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CatalogReconciliationStoreTest : public testing::EmptyCollectionFixture {
protected:
    // Builds a new store on each call, so consecutive steps in a test can share state only through
    // the database and not through a store object.
    CatalogReconciliationStore store() { return CatalogReconciliationStore(db()); }

    // A user-created card in the user's own set; `rawJSON` is its stored provider payload.
    void addProvisionalCard(const std::string& id, const std::string& name, const std::string& rawJSON)
    {
        // The id doubles as provider_card_id and the collector number is fixed at '1', so neither
        // points to an official card. The link comes from the identifier inside `rawJSON`.
        db().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                 "supertype, provider_raw_json, created_at, updated_at) VALUES (?, 'user', ?, ?, ?, '1', 'Pokemon', "
                 "?, '2025-01-01', '2025-01-01');",
                 [&](SQLiteStatement& s) {
                     s.bind(id, 1);
                     s.bind(id, 2);
                     s.bind(Keys::userSet, 3);
                     s.bind(name, 4);
                     s.bind(rawJSON, 5);
                 });
    }

    // Both arguments are spliced into the SQL text, so they must be plain literals without quotes.
    // A NULL column comes back as an empty optional, which is how the tests see a cleared
    // decided_at or target_card_id.
    std::optional<std::string> rowValue(const std::string& column, const std::string& source)
    {
        return text("SELECT " + column + " FROM catalog_identity_reconciliations WHERE source_card_id = '" + source +
                    "';");
    }

    // Collection quantity, scans, personal images and deck quantity, as the replacement guards them.
    std::vector<std::int64_t> personalTotals()
    {
        // Quantities are summed instead of counting rows, because a merge removes a row while its
        // copies live on in another. SUM over no rows is NULL in SQLite, hence the COALESCE to 0.
        return {db().scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM collection_items;"), count("scan_history"),
                count("card_images", "local_relative_path IS NOT NULL OR provider = 'user'"),
                db().scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM battle_deck_cards;")};
    }

    // Flattens candidates to "id=decision" in the order received, so comparing the result checks
    // membership, decision and listing order together.
    static std::vector<std::string> sources(const std::vector<CatalogMatchCandidate>& candidates)
    {
        std::vector<std::string> ids;
        for (const auto& candidate : candidates) {
            ids.push_back(candidate.sourceCardID + "=" + candidate.decision);
        }
        return ids;
    }
};

TEST_F(CatalogReconciliationStoreTest, RecordsProposalsAndKeepsDecisionsUntilTheOfficialIdentityChanges)
{
    // A second official card sharing Charizard's provider identifier makes that match ambiguous.
    db().execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                 "created_at, updated_at) VALUES ('card.other.base1-4', 'other', 'base1-4', 'set.tcgdex.base1', "
                 "'Charizard', '4', '2025-01-01', '2025-01-01');");
    // The three cards cover the three outcomes: base1-58 has one official card, base1-4 now has
    // two, and nowhere-1 has none. The last yields neither a candidate nor a row, so two rows are
    // expected below. The identifier is accepted under either JSON key.
    addProvisionalCard("card.user.a", "Pikachu Sketch", R"({"stableProviderCardID":"base1-58"})");
    addProvisionalCard("card.user.b", "Charizard", R"({"providerCardID":"base1-4"})");
    addProvisionalCard("card.user.c", "Unknown", R"({"providerCardID":"nowhere-1"})");
    // Only card.user.a owns copies, so its candidate must report quantity 3 while card.user.b
    // reports 0.
    auto copy = makeItem("copy-a", "card.user.a");
    copy.quantity = 3;
    insert(copy);

    const auto first = store().reconcileProvisionalCards("r000001");
    ASSERT_EQ(sources(first), (std::vector<std::string>{"card.user.a=pending", "card.user.b=ambiguous"}));
    const auto& exact = first[0];
    EXPECT_EQ(exact.targetCardID, std::optional<std::string>(Keys::pikachuBase));
    EXPECT_EQ(exact.title, "Pikachu Sketch");
    EXPECT_EQ(exact.setName, "Binder Finds");
    EXPECT_EQ(exact.officialTitle, "Pikachu");
    EXPECT_EQ(exact.officialSetName, "Base Set");
    EXPECT_EQ(exact.officialNumber, "58");
    EXPECT_EQ(exact.quantity, 3);
    EXPECT_TRUE(exact.isExact);
    EXPECT_EQ(exact.release, "r000001");
    // With two possible official cards no target may be chosen, so the official title and image
    // stay empty and the fingerprint is a fixed word.
    const auto& ambiguous = first[1];
    EXPECT_FALSE(ambiguous.targetCardID);
    EXPECT_EQ(ambiguous.fingerprint, "ambiguous");
    EXPECT_TRUE(ambiguous.officialTitle.empty());
    EXPECT_FALSE(ambiguous.imageURL);
    EXPECT_FALSE(ambiguous.isExact);
    EXPECT_EQ(ambiguous.quantity, 0);
    EXPECT_EQ(text("SELECT value FROM database_metadata WHERE key = 'vellor_catalog_reconciled_release';"), "r000001");
    EXPECT_EQ(count("catalog_identity_reconciliations"), 2);

    // Decisions: only skipped and deferred are accepted; a skipped proposal is no longer listed.
    for (const auto* refused : {"replaced", "pending", "Skipped"}) {
        EXPECT_THROW(store().decideProvisionalMatch("card.user.a", refused), CatalogDistributionError) << refused;
    }
    // A refused decision must leave the row untouched, not merely throw.
    EXPECT_EQ(rowValue("decision", "card.user.a"), "pending");
    store().decideProvisionalMatch("card.user.a", "skipped");
    store().decideProvisionalMatch("card.user.b", "deferred");
    // Deciding on a source card without a proposal throws nothing, and the listing below shows
    // that no entry appears for it.
    store().decideProvisionalMatch("card.user.none", "skipped");
    EXPECT_TRUE(rowValue("decided_at", "card.user.a"));
    // Deferring keeps a proposal open and listed, whereas skipping hides it until the official
    // card changes.
    EXPECT_EQ(sources(store().pendingCatalogMatches()), (std::vector<std::string>{"card.user.b=deferred"}));

    // A pass over an unchanged catalog keeps every decision; a changed official card asks again.
    const auto before = text("SELECT GROUP_CONCAT(source_card_id || decision || COALESCE(decided_at, '-')) FROM "
                             "catalog_identity_reconciliations;");
    // The release name differs but the cards do not. The comparison includes decided_at, so
    // rewriting a decision with a new timestamp would fail here as well as losing it.
    static_cast<void>(store().reconcileProvisionalCards("r000002"));
    EXPECT_EQ(text("SELECT GROUP_CONCAT(source_card_id || decision || COALESCE(decided_at, '-')) FROM "
                   "catalog_identity_reconciliations;"),
              before);
    // No reconciliation call follows this update: pendingCatalogMatches has to notice the change
    // from 58 to 58a itself. It reopens the skipped card.user.a and clears its decision time,
    // while card.user.b keeps its deferral because its own match did not change.
    db().execute("UPDATE cards SET collector_number = '58a' WHERE id = 'card.tcgdex.base1-58';");
    EXPECT_EQ(sources(store().pendingCatalogMatches()),
              (std::vector<std::string>{"card.user.a=pending", "card.user.b=deferred"}));
    EXPECT_FALSE(rowValue("decided_at", "card.user.a"));

    // An exact row whose match turns ambiguous is reopened as pending, without target.
    db().execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                 "created_at, updated_at) VALUES ('card.other.base1-58', 'other', 'base1-58', 'set.tcgdex.base1', "
                 "'Pikachu', '58', '2025-01-01', '2025-01-01');");
    // Two official cards now share base1-58, so the earlier exact match no longer holds. Listing
    // must also clear the stored target and exact flag, or a later replacement could still act on
    // the old choice.
    const auto reopened = store().pendingCatalogMatches();
    ASSERT_EQ(sources(reopened), (std::vector<std::string>{"card.user.a=pending", "card.user.b=deferred"}));
    EXPECT_FALSE(reopened[0].isExact);
    EXPECT_FALSE(rowValue("target_card_id", "card.user.a"));
    EXPECT_EQ(rowValue("exact", "card.user.a"), "0");
    // Without a target there is no card to move the copies to, so the replacement is refused.
    EXPECT_THROW(store().replaceProvisionalCard("card.user.a"), CatalogDistributionError);
}

// Setup runs in the constructor, so the base fixture's database must be usable as soon as the base
// is constructed. GoogleTest creates a new fixture object per test, which lets a test alter these
// rows freely.
class CatalogIdentityMigrationTest : public CatalogReconciliationStoreTest {
protected:
    // The official Pikachu owns one plain copy; the provisional one owns a copy compatible with it (with a scan and a
    // later acquisition date) and a graded copy. Both cards sit in one deck under the same gameplay identity and
    // carry a favourite flag.
    CatalogIdentityMigrationTest()
    {
        // The name deliberately lacks the word "Pikachu". A moved copy can then be found by that
        // word only if its search entry was rebuilt from the official card.
        addProvisionalCard("card.user.p", "Pichu Sketch", R"({"stableProviderCardID":"base1-58"})");
        auto keeper = makeItem("keeper", Keys::pikachuBase, 60);
        insert(keeper);
        auto compatible = makeItem("compatible", "card.user.p", 30);
        // Two copies here and one in the keeper make the merged quantity 3; the graded copy brings
        // the collection total to 4.
        compatible.quantity = 2;
        insert(compatible);
        auto graded = makeItem("graded", "card.user.p", 10);
        // Grading is what makes this copy incompatible with the plain keeper, so it must survive
        // as its own row. The company, grade and notes are there to show that repointing preserves
        // them.
        graded.isGraded = true;
        graded.gradingCompanyID = GradingCompanyID("grade-psa");
        graded.grade = "9";
        graded.notes = "slab";
        insert(graded);
        // Deck slots of 1 and 2 should merge into 3. The flag rows carry words in updated_at so
        // that the surviving row can be recognised. Clearing sync_outbox last removes entries from
        // the setup, leaving later assertions to see what the replacement queues.
        db().execute("INSERT INTO scan_history (id, collection_item_id, card_id, created_at) VALUES "
                     "('scan-1', 'compatible', 'card.user.p', '2025-01-01');"
                     "INSERT INTO battle_decks (id, name, format_id, created_at, updated_at) "
                     "VALUES ('deck', 'Deck', 'standard', '2025-01-01', '2025-01-01');"
                     "INSERT INTO battle_deck_cards (id, deck_id, card_id, gameplay_identity_id, quantity) VALUES "
                     "('slot-official', 'deck', 'card.tcgdex.base1-58', NULL, 1), "
                     "('slot-user', 'deck', 'card.user.p', '', 2);"
                     "INSERT OR REPLACE INTO collection_card_flags (card_id, is_favorite, updated_at) VALUES "
                     "('card.tcgdex.base1-58', 0, 'official'), ('card.user.p', 1, 'provisional');"
                     "DELETE FROM sync_outbox;");
        // Records the pending proposal that the replacement tests start from; it has to come after
        // the cards exist.
        static_cast<void>(store().reconcileProvisionalCards("r000001"));
    }
};

TEST_F(CatalogReconciliationStoreTest, AReleaseOfThousandsOfCardsMatchesEveryProvisionalCardOnce)
{
    // More official cards than one page of reading and more provisional cards than one chunk of recording.
    constexpr int officials = 4'500;
    // This count is tied to the spacing of 18 used below: 250 * 18 = 4,500, so the last
    // provisional card targets the last official one. Raising it alone would create targets that
    // do not exist.
    constexpr int provisionals = 250;
    // One transaction around the bulk inserts avoids a separate SQLite commit for each provisional
    // card.
    db().transaction([&] {
        // The recursive query yields i from 1 to 4,500. Card ids are zero-padded but provider
        // identifiers are not: i = 18 gives card.tcgdex.bulk-00018 with provider identifier
        // bulk-18, and the JSON below must use the unpadded form.
        db().execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(officials) +
            ")\n"
            "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
            "supertype, created_at, updated_at) SELECT printf('card.tcgdex.bulk-%05d', i), 'tcgdex', "
            "'bulk-' || i, '" +
            std::string(Keys::jungleSet) + "', 'Bulk ' || i, i, 'Pokemon', '2025-01-01', '2025-01-01' FROM n;");
        for (int index = 1; index <= provisionals; ++index) {
            // Spread over the whole catalog, so every page of officials holds some targets.
            const auto target = std::to_string(index * 18);
            // Adding 1,000 keeps the suffixes four digits long, 1001 to 1250, so text order equals
            // index order. The check on `first[index - 1]` relies on that.
            addProvisionalCard("card.user.bulk-" + std::to_string(1'000 + index), "Mine " + std::to_string(index),
                               R"({"stableProviderCardID":"bulk-)" + target + R"("})");
        }
    });
    // Listing alone must do the matching and recording here, since no reconciliation pass has been
    // run.
    const auto first = store().pendingCatalogMatches();
    // This is an ASSERT because the loop indexes up to `provisionals - 1` and would read out of
    // range on a shorter result.
    ASSERT_EQ(first.size(), static_cast<std::size_t>(provisionals));
    for (int index = 1; index <= provisionals; ++index) {
        const auto& candidate = first[static_cast<std::size_t>(index - 1)];
        EXPECT_EQ(candidate.sourceCardID, "card.user.bulk-" + std::to_string(1'000 + index));
        char expected[32];
        std::snprintf(expected, sizeof expected, "card.tcgdex.bulk-%05d", index * 18);
        EXPECT_EQ(candidate.targetCardID, std::optional<std::string>(expected));
    }
    EXPECT_EQ(count("catalog_identity_reconciliations"), provisionals);
    // A second pass records nothing new and proposes the same.
    EXPECT_EQ(sources(store().pendingCatalogMatches()), sources(first));
    EXPECT_EQ(count("catalog_identity_reconciliations"), provisionals);
}

TEST_F(CatalogIdentityMigrationTest, MergesCompatibleCopiesAndRepointsTheOthersWithSearchAndSyncRows)
{
    // Taken before the replacement, as the totals must come out equal even though rows are merged
    // and deleted.
    const auto totals = personalTotals();
    store().replaceProvisionalCard("card.user.p");

    EXPECT_EQ(personalTotals(), totals);
    EXPECT_EQ(count("cards", "id = 'card.user.p'"), 0);
    // The proposal row outlives the card it names, so the outcome stays on record and a repeated
    // replacement can be refused.
    EXPECT_EQ(rowValue("decision", "card.user.p"), "replaced");
    // The compatible copy went into the keeper, with its scan and its quantity.
    EXPECT_EQ(count("collection_items", "id = 'compatible'"), 0);
    EXPECT_EQ(text("SELECT quantity FROM collection_items WHERE id = 'keeper';"), "3");
    // A scan refers to both the copy and the card, and both references must move, since both old
    // rows are gone.
    EXPECT_EQ(text("SELECT collection_item_id || ':' || card_id FROM scan_history WHERE id = 'scan-1';"),
              "keeper:card.tcgdex.base1-58");
    // The graded copy moved as it is.
    EXPECT_EQ(text("SELECT card_id || ':' || is_graded || ':' || grade || ':' || grading_company_id || ':' || notes "
                   "FROM collection_items WHERE id = 'graded';"),
              "card.tcgdex.base1-58:1:9:grade-psa:slab");
    // One deck entry with both quantities; the official card's flag row stays.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(id || ':' || quantity) FROM battle_deck_cards WHERE deck_id = 'deck';"),
              "slot-official:3");
    EXPECT_EQ(text("SELECT GROUP_CONCAT(card_id || ':' || updated_at) FROM collection_card_flags WHERE card_id IN "
                   "('card.tcgdex.base1-58', 'card.user.p');"),
              "card.tcgdex.base1-58:official");

    // Finding "graded" under this word proves reindexing, because its former card was called
    // "Pichu Sketch". The ids are sorted first since browse order is not what is being tested.
    CollectionQuery query;
    query.text = "Pikachu";
    std::vector<std::string> found;
    for (const auto& record : CollectionStore(db()).browseCollection(query, {})) {
        found.push_back(record.id().rawValue());
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"graded", "keeper"}));
    // The index tables are also queried directly, because stale entries under the old name would
    // not show up in a search for "Pikachu".
    EXPECT_EQ(count("collection_fts", "item_id = 'compatible'"), 0);
    EXPECT_EQ(count("cards_fts", "card_id = 'card.user.p'"), 0);
    // One stack of the official card holds every copy.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(card_id || ':' || item_id || ':' || quantity || ':' || row_count) FROM "
                   "collection_stacks;"),
              "card.tcgdex.base1-58:graded:4:2");

    // The inner ORDER BY fixes the sequence of the concatenated text. The merged copy must be
    // queued as a delete and the two survivors as updates, with one entry per copy.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(entity_id || ':' || operation, ' ') FROM (SELECT entity_id, operation FROM "
                   "sync_outbox WHERE entity_type = 'collectionItem' ORDER BY entity_id);"),
              "compatible:delete graded:update keeper:update");
    // The queued payload must mention the official card's identifier, so it has to reflect the
    // copy after repointing.
    EXPECT_NE(text("SELECT payload_json FROM sync_outbox WHERE entity_id = 'graded';")->find("base1-58"),
              std::string::npos);

    // Replacing twice is refused.
    EXPECT_THROW(store().replaceProvisionalCard("card.user.p"), CatalogDistributionError);
}

TEST_F(CatalogIdentityMigrationTest, AnOpenAuditIssueOnAMergedCopyFollowsItToTheKeeper)
{
    // Both the expected item and the observation name the copy about to be merged away. The
    // wrongLocation observation has no resolution, which makes it an open issue.
    db().execute("INSERT INTO audit_sessions (id, location_id, mode, status, started_at) VALUES "
                 "('s1', 'loc-main', 'location', 'inProgress', '2025-02-01T10:00:00.000Z');"
                 "INSERT INTO audit_expected_items (id, audit_session_id, collection_item_id, card_name) VALUES "
                 "('e1', 's1', 'compatible', 'Pichu Sketch');"
                 "INSERT INTO audit_observations (id, audit_session_id, expected_item_id, collection_item_id, "
                 "result, created_at) VALUES ('o1', 's1', 'e1', 'compatible', 'wrongLocation', "
                 "'2025-02-01T10:01:00.000Z');");
    store().replaceProvisionalCard("card.user.p");

    EXPECT_EQ(text("SELECT collection_item_id FROM audit_expected_items WHERE id = 'e1';"), "keeper");
    // The issue must still be listed after the merge and must name the keeper, or it would point
    // at a deleted copy.
    const auto issues = AuditStore(db()).unresolvedAuditIssues();
    ASSERT_EQ(issues.size(), 1U);
    EXPECT_EQ(issues[0].observation.collectionItemID, CollectionItemID("keeper"));

    // The copy id is taken from the returned issue, as a caller would do, so the resolution acts
    // on the keeper. No location is set here; the keeper is expected to end up in loc-main, the
    // location of session s1.
    AuditResolution resolution;
    resolution.id = AuditResolutionID("r1");
    resolution.sessionID = AuditSessionID("s1");
    resolution.observationID = issues[0].observation.id;
    resolution.kind = AuditResolutionKind::movedToCorrectLocation;
    resolution.collectionItemID = issues[0].observation.collectionItemID;
    resolution.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 2 / 2};
    AuditStore(db()).resolveAudit(resolution);
    EXPECT_EQ(text("SELECT location_id FROM collection_items WHERE id = 'keeper';"), "loc-main");
    EXPECT_TRUE(AuditStore(db()).unresolvedAuditIssues().empty());
}

TEST_F(CatalogIdentityMigrationTest, ALostScanFailsWithIdentityCollisionAndChangesNothing)
{
    // Simulates data loss in the middle of a replacement: deleting the provisional card also wipes
    // the scans. The scan total then drops below its starting value, which the replacement must
    // detect after the delete and before committing.
    db().execute("CREATE TEMP TRIGGER lose_scan AFTER DELETE ON cards BEGIN DELETE FROM scan_history; END;");
    // Joins the state of six tables into one string. In SQLite a NULL operand makes the whole
    // concatenation NULL, so the snapshot is meaningful only because the fixture puts rows in the
    // tables read through GROUP_CONCAT and leaves one proposal.
    const auto snapshot = [&] {
        return text("SELECT (SELECT GROUP_CONCAT(id || card_id || quantity) FROM collection_items) || "
                    "(SELECT COUNT(*) FROM scan_history) || (SELECT COUNT(*) FROM sync_outbox) || "
                    "(SELECT GROUP_CONCAT(item_id) FROM collection_fts) || "
                    "(SELECT GROUP_CONCAT(id || quantity) FROM battle_deck_cards) || "
                    "(SELECT decision FROM catalog_identity_reconciliations);");
    };
    const auto before = snapshot();
    // A try block is used instead of EXPECT_THROW because the error's value matters, not just its
    // type. FAIL() returns from the test, so the catch cannot swallow it.
    try {
        store().replaceProvisionalCard("card.user.p");
        FAIL() << "replaced";
    } catch (const CatalogDistributionError& error) {
        EXPECT_EQ(error, CatalogDistributionError::identityCollision());
    }
    // Equality shows that the rollback also undid the trigger's own deletion. The depth check
    // below confirms that no transaction stays open after the exception.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count("cards", "id = 'card.user.p'"), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CatalogReconciliationStoreTest, SharedVariantsMergeAndNoCopyIsPushedPastTheLargestQuantity)
{
    // The provisional Pikachu and the official one both have a "normal" variant; the official card's copy holds
    // 2,000 and the provisional card's 9,000, more than one copy may hold together.
    addProvisionalCard("card.user.n", "Pikachu Binder", R"({"stableProviderCardID":"base1-58"})");
    // It shares the key 'normal' with the official card's variant but has a different id, so
    // copies must be switched to the official variant before this one disappears.
    db().execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, is_default, "
                 "created_at) VALUES ('card.user.n.variant.normal', 'card.user.n', 'user', 'normal', 'Standard', 1, "
                 "'2025-01-01');");
    auto keeper = makeItem("keeper", Keys::pikachuBase, 60);
    keeper.quantity = 2000;
    keeper.cardVariantID = CardVariantID("card.tcgdex.base1-58.variant.normal");
    insert(keeper);
    // 2,000 + 9,000 = 11,000 is too much for one copy, so this otherwise mergeable copy must
    // remain a separate row with its quantity intact, changing only its card and variant.
    auto large = makeItem("large", "card.user.n", 30);
    large.quantity = 9000;
    large.cardVariantID = CardVariantID("card.user.n.variant.normal");
    insert(large);
    static_cast<void>(store().reconcileProvisionalCards("r000001"));
    const auto totals = personalTotals();

    store().replaceProvisionalCard("card.user.n");

    EXPECT_EQ(personalTotals(), totals);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(id || ':' || quantity || ':' || card_id || ':' || card_variant_id, ' ') FROM "
                   "(SELECT * FROM collection_items ORDER BY id);"),
              "keeper:2000:card.tcgdex.base1-58:card.tcgdex.base1-58.variant.normal "
              "large:9000:card.tcgdex.base1-58:card.tcgdex.base1-58.variant.normal");
    // Variants with the same key collapse into the existing official one; nothing is added to the
    // official card.
    EXPECT_EQ(count("card_variants", "card_id = 'card.tcgdex.base1-58'"), 1);
    EXPECT_EQ(count("card_variants", "id = 'card.user.n.variant.normal'"), 0);
}

TEST_F(CatalogIdentityMigrationTest, RejectsTargetsThatAreNoLongerOfficial)
{
    // Replace-all handles only exact open proposals; a target that became user-created is refused.
    db().execute("UPDATE cards SET primary_provider = 'user' WHERE id = 'card.tcgdex.base1-58';");
    // The proposal was recorded while the target was still official, so the replacement has to
    // check the target again when it runs. The refusal must leave both the card and the pending
    // decision in place.
    EXPECT_THROW(store().replaceProvisionalCard("card.user.p"), CatalogDistributionError);
    EXPECT_EQ(count("cards", "id = 'card.user.p'"), 1);
    EXPECT_EQ(rowValue("decision", "card.user.p"), "pending");

    db().execute("UPDATE cards SET primary_provider = 'tcgdex' WHERE id = 'card.tcgdex.base1-58';");
    // A deferred proposal still counts as open, so the bulk replacement picks it up and returns 1.
    // The second run returns 0 because a replaced row is no longer open.
    store().decideProvisionalMatch("card.user.p", "deferred");
    EXPECT_EQ(store().replaceAllExactProvisionalMatches(), 1);
    EXPECT_EQ(rowValue("decision", "card.user.p"), "replaced");
    EXPECT_EQ(store().replaceAllExactProvisionalMatches(), 0);
}

} // namespace
} // namespace tessavane
