/*
 * Runs AuditStore against a database with one binder that holds five copies of a card, covering
 * reads of sessions, observations, issues and checklists as well as resolutions and their effects
 * on the copy. The fixture prepares the binder, the copy and two sessions, then empties the outbox
 * and the activity log so that the tests count only what their own calls write. Tests put
 * observations in by SQL, pass a built resolution to resolveAudit, and read the outcome back
 * through the stores or by SQL.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/audit/audit_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/locations/location_store.h"
#include "foundation/errors/app_error.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class AuditsTest : public testing::EmptyCollectionFixture {
protected:
    // The binder is stored before the copy that refers to it, and the sessions and the expected
    // item come after both.
    AuditsTest()
    {
        CollectionLocation binder;
        binder.id = LocationID("binder");
        binder.name = "Red Binder";
        binder.kind = LocationKind::binder;
        LocationStore(db()).insertLocation(binder, false);
        auto item = makeItem("item-5", Keys::charizard);
        item.quantity = 5;
        item.locationID = LocationID("binder");
        insert(item, false);
        // Session s0 starts a month after s1 but is discarded, so a search for the latest session
        // by date alone would pick the wrong one. Its mode is no known value, to show what reading
        // such a row gives.
        db().execute(
            "INSERT INTO audit_sessions (id, location_id, mode, status, started_at) VALUES "
            "('s1', 'binder', 'location', 'inProgress', '2025-02-01T10:00:00.000Z'),"
            "('s0', 'binder', 'bogus', 'discarded', '2025-03-01T10:00:00.000Z');"
            "INSERT INTO audit_expected_items (id, audit_session_id, card_name) VALUES ('e1', 's1', 'Charizard');");
        db().execute("DELETE FROM sync_outbox; DELETE FROM collection_activity;");
    }

    // The arguments are pasted into the SQL text. The item is therefore an SQL expression, either
    // NULL or an ID with its own quotes such as 'item-5', while the other arguments come without
    // quotes. The minute needs two digits to form a valid timestamp, and it also sets the order of
    // the observations.
    void observe(const std::string& id, const std::string& result, const std::string& minute,
                 const std::string& item = "NULL", const std::string& session = "s1")
    {
        db().execute("INSERT INTO audit_observations (id, audit_session_id, expected_item_id, collection_item_id, "
                     "expected_location_id, observed_card_id, result, created_at) VALUES ('" +
                     id + "', '" + session + "', 'e1', " + item + ", 'binder', '" + Keys::pikachuBase + "', '" +
                     result + "', '2025-02-01T10:" + minute + ":00.000Z');");
    }

    // Without an observation the resolution belongs to the session alone. The copy is always
    // item-5, whatever the observation says.
    AuditResolution resolution(const std::string& id, AuditResolutionKind kind,
                               const std::optional<std::string>& observation)
    {
        AuditResolution value;
        value.id = AuditResolutionID(id);
        value.sessionID = AuditSessionID("s1");
        if (observation) {
            value.observationID = AuditObservationID(*observation);
        }
        value.kind = kind;
        value.collectionItemID = CollectionItemID("item-5");
        // Midnight on 2 February 2025, which a resolved observation then shows as its resolved_at,
        // 2025-02-02T00:00:00.000Z.
        value.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 2 / 2};
        return value;
    }

    // Needs item-5 to exist, because the optional is dereferenced unchecked; it cannot be called
    // once a resolution has removed the copy.
    std::int64_t quantity() { return CollectionStore(db()).collectionItem(CollectionItemID("item-5"))->quantity; }
};

TEST_F(AuditsTest, ReadsSessionsObservationsAndIssues)
{
    // Of these five, just the missing and the wrong card of s1 are open issues. The possible match
    // and the unknown result are not listed, and o-hidden belongs to the discarded session.
    observe("o-missing", "missing", "01");
    observe("o-possible", "possibleMatch", "02");
    observe("o-wrong", "wrongCard", "03");
    observe("o-odd", "mystery", "04");
    observe("o-hidden", "missing", "05", "NULL", "s0");

    const auto latest = AuditStore(db()).latestAuditSession(LocationID("binder"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->id, AuditSessionID("s1"));
    // The unknown mode "bogus" reads as location instead of failing.
    EXPECT_EQ(AuditStore(db()).auditSession(AuditSessionID("s0"))->mode, AuditMode::location);
    EXPECT_FALSE(AuditStore(db()).latestAuditSession(LocationID("loc-main")));

    const auto observations = AuditStore(db()).auditObservations(AuditSessionID("s1"));
    ASSERT_EQ(observations.size(), 4U);
    // The last observation by time is o-odd, whose unknown result "mystery" reads as needsReview.
    EXPECT_EQ(observations[3].result, AuditObservationResult::needsReview);

    const auto issues = AuditStore(db()).unresolvedAuditIssues();
    ASSERT_EQ(issues.size(), 2U);
    // Issues run the other way round from observations: o-wrong from minute 03 comes before
    // o-missing from minute 01.
    EXPECT_EQ(issues[0].id(), AuditObservationID("o-wrong"));
    EXPECT_EQ(issues[1].id(), AuditObservationID("o-missing"));
    EXPECT_EQ(issues[1].expectedName, "Charizard");
    EXPECT_EQ(issues[1].observedName, "Pikachu");
    EXPECT_EQ(issues[1].locationName, "Red Binder");
    EXPECT_EQ(AuditStore(db()).unresolvedAuditIssueCount(), 2);
}

TEST_F(AuditsTest, ResolutionRecordsItselfAndRefreshesCounts)
{
    observe("o-v1", "verified", "01", "'item-5'");
    observe("o-v2", "verified", "02", "'item-5'");
    observe("o-v3", "verified", "03");
    observe("o-v4", "verified", "04");
    observe("o-missing", "missing", "05");
    observe("o-wrong", "wrongCard", "06");
    observe("o-notowned", "notOwned", "07");

    AuditStore(db()).resolveAudit(resolution("r1", AuditResolutionKind::ignored, "o-missing"));
    AuditStore(db()).resolveAudit(resolution("r2", AuditResolutionKind::wrongCardCorrected, "o-wrong"));
    // Names no observation, so it is recorded but settles no issue.
    AuditStore(db()).resolveAudit(resolution("r3", AuditResolutionKind::keepOwnership, std::nullopt));

    const auto session = AuditStore(db()).auditSession(AuditSessionID("s1"));
    // Four observations are verified, but o-v1 and o-v2 name the same copy and count once; with
    // o-v3 and o-v4, which name none, that makes 3.
    EXPECT_EQ(session->verifiedCount, 3);
    // Resolving o-missing does not take it out of the missing count; it only stops being an open
    // issue.
    EXPECT_EQ(session->missingCount, 1);
    EXPECT_EQ(session->unexpectedCount, 1);
    EXPECT_EQ(session->needsReviewCount, 0);
    // Three observations were issues and two are resolved, which leaves o-notowned.
    EXPECT_EQ(AuditStore(db()).unresolvedAuditIssueCount(), 1);
    EXPECT_EQ(text("SELECT resolved_at FROM audit_observations WHERE id = 'o-missing';"), "2025-02-02T00:00:00.000Z");
    EXPECT_EQ(count("audit_resolutions"), 3);
    EXPECT_EQ(quantity(), 5);

    const auto rows = AuditStore(db()).auditExportRows(AuditSessionID("s1"));
    ASSERT_EQ(rows.size(), 7U);
    // Row 4 is o-missing, the fifth observation by time. Its last field is the time of the
    // observation, 10:05, and not that of the resolution.
    EXPECT_EQ(rows[4], (AuditExportRow{"Red Binder", "", "Charizard", "Pikachu", "missing", "ignored",
                                       "2025-02-01T10:05:00.000Z"}));
}

TEST_F(AuditsTest, ResolutionEffectsActOnTheCopyAsAudit)
{
    observe("o1", "missing", "01", "'item-5'");

    // No target quantity is set, so the resolution is recorded and the copy stays as it is.
    AuditStore(db()).resolveAudit(resolution("r-same", AuditResolutionKind::quantityUpdated, "o1"));
    auto recount = resolution("r-recount", AuditResolutionKind::quantityUpdated, "o1");
    // Equal to the current quantity, so this recount must not log an activity either.
    recount.targetQuantity = 5;
    AuditStore(db()).resolveAudit(recount);
    EXPECT_EQ(count("collection_activity"), 0);
    // A new ID, because each resolution is stored as a row of its own, even for the same
    // observation.
    recount.id = AuditResolutionID("r-two");
    recount.targetQuantity = 2;
    AuditStore(db()).resolveAudit(recount);
    EXPECT_EQ(quantity(), 2);
    EXPECT_EQ(count("collection_activity", "source = 'audit'"), 1);

    AuditStore(db()).resolveAudit(resolution("r-unknown", AuditResolutionKind::movedToUnknown, "o1"));
    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("item-5"))->locationID, LocationID("loc-unknown"));
    // The resolution names no destination. The binder is both the observation's expected location
    // and the session's location.
    AuditStore(db()).resolveAudit(resolution("r-back", AuditResolutionKind::movedToCorrectLocation, "o1"));
    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("item-5"))->locationID, LocationID("binder"));
    EXPECT_EQ(count("collection_activity", "event_type = 'cardMoved' AND source = 'audit'"), 2);

    AuditStore(db()).resolveAudit(resolution("r-gone", AuditResolutionKind::ownershipRemoved, "o1"));
    EXPECT_FALSE(CollectionStore(db()).collectionItem(CollectionItemID("item-5")));
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem' AND operation = 'delete'"), 1);
    // All six calls are recorded, including the two that changed nothing.
    EXPECT_EQ(count("audit_resolutions"), 6);
}

TEST_F(AuditsTest, RefusedEffectOrFailedRecordingLeavesNothing)
{
    observe("o1", "missing", "01", "'item-5'");
    // A recount to zero is refused; removing the copy has a resolution kind of its own.
    auto zero = resolution("r-zero", AuditResolutionKind::quantityUpdated, "o1");
    zero.targetQuantity = 0;
    EXPECT_THROW(AuditStore(db()).resolveAudit(zero), AppError);

    // The effect would succeed, the recording fails: the move is undone with it.
    db().execute("CREATE TEMP TRIGGER fail_resolution BEFORE INSERT ON audit_resolutions "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    EXPECT_THROW(AuditStore(db()).resolveAudit(resolution("r-move", AuditResolutionKind::movedToUnknown, "o1")),
                 SQLiteError);

    // These checks cover both failures: 5 shows that the refused recount changed nothing, and the
    // binder that the move was rolled back.
    EXPECT_EQ(quantity(), 5);
    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("item-5"))->locationID, LocationID("binder"));
    EXPECT_EQ(count("audit_resolutions"), 0);
    EXPECT_EQ(count("audit_observations", "resolved_at IS NOT NULL"), 0);
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
    // An error thrown halfway must not leave a transaction open on the connection.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(AuditsTest, ChecklistListsCopiesByPageThenSlot)
{
    struct Placed {
        const char* id;
        const char* card;
        std::optional<std::int64_t> page;
        std::optional<std::int64_t> slot;
    };
    // Inserted out of order, with each mix of page and slot that the fixture's own copy, which has
    // neither, does not cover.
    for (const auto& placed : {Placed{"a", Keys::raichu, 2, 5}, Placed{"b", Keys::pikachuBase, 2, std::nullopt},
                               Placed{"c", Keys::mrMime, std::nullopt, 7}}) {
        auto item = makeItem(placed.id, placed.card);
        item.locationID = LocationID("binder");
        item.page = placed.page;
        item.slot = placed.slot;
        insert(item, false);
    }
    std::vector<std::string> slots;
    for (const auto& row : AuditStore(db()).auditChecklistRows(LocationID("binder"))) {
        EXPECT_EQ(row.locationName, "Red Binder");
        EXPECT_EQ(row.result, "expected");
        slots.push_back(row.slot + ":" + row.expectedCard);
    }
    // Copies without a page come first, and a missing slot sorts before a given one. With a page
    // but no slot the text shows slot 0, as in p2s0; without a page only the slot number is left,
    // and without both the text is empty.
    EXPECT_EQ(slots, (std::vector<std::string>{":Charizard", "7:Mr. Mime", "p2s0:Pikachu", "p2s5:Raichu"}));
}

} // namespace
} // namespace tessavane
