/*
 * Checks the rules that decide what a sync does, using records built in memory without a server or
 * database. The resolver compares a local and a remote copy, optionally with the copy both sides
 * last agreed on, and answers with a kind that tells whether to keep, apply, merge or ask. The
 * other tests cover how queued rows fold into one upload, when a bootstrap is due and how a server
 * snapshot is matched against local records. Many cases run in both directions, because two
 * devices looking at the same pair must reach the same result.
 */
#include "models/cloud_sync/personal_sync_error.h"
#include "services/cloud_sync/collection_bootstrap_policy.h"
#include "services/cloud_sync/collection_snapshot_reconciler.h"
#include "services/cloud_sync/outbox_batch_coalescer.h"
#include "services/cloud_sync/sync_conflict_resolver.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// One day apart and in the same fixed-width UTC form, so t2 is later both as a time and as plain
// text.
constexpr char t1[] = "2025-03-01T10:00:00.000Z";
constexpr char t2[] = "2025-03-02T10:00:00.000Z";

// Every record gets the same name, device and updatedAt, so a test's outcome depends on the
// fields, field times, version and whatever it sets afterwards. A field missing from times has a
// value but no modification time, which the resolver treats differently from a stamped one.
PersonalSyncRecord copy(SyncFieldMap fields, SyncFieldMap times = {}, std::int64_t version = 1)
{
    PersonalSyncRecord record;
    record.recordName = "item-1";
    record.syncVersion = version;
    record.originDeviceID = "device-a";
    record.updatedAt = t1;
    record.fields = std::move(fields);
    record.fieldModifiedAt = std::move(times);
    return record;
}

// Item, time and device are fixed, so the id is what marks an event as shared or unshared between
// two copies.
QuantityEvent event(std::string id, std::int64_t delta)
{
    return {std::move(id), "item-1", delta, t1, "device-a"};
}

// The remote quantity 5 has the later time and becomes the starting point, then the local event
// the remote lacks is added: 5 + 2 = 7. With -10 the sum would be -5, but the result stops at 1.
// The merged version 3 is one above the higher of the versions 1 and 2.
TEST(SyncConflictResolverTest, QuantityFollowsTheNewerTimeAndAddsTheUnsharedEventsOfTheOtherSide)
{
    struct Case {
        std::int64_t localOnlyDelta;
        std::string quantity;
    };
    for (const auto& testCase : {Case{2, "7"}, Case{-10, "1"}}) {
        auto local = copy({{"quantity", "3"}}, {{"quantity", t1}});
        local.quantityEvents = {event("local-event", testCase.localOnlyDelta)};
        const auto remote = copy({{"quantity", "5"}}, {{"quantity", t2}}, 2);
        const auto resolution = SyncConflictResolver().resolve(local, remote);
        ASSERT_EQ(resolution.kind, SyncResolution::Kind::merged);
        EXPECT_EQ(resolution.record->fields.at("quantity"), testCase.quantity);
        EXPECT_EQ(resolution.record->fieldModifiedAt.at("quantity"), t2);
        EXPECT_EQ(resolution.record->syncVersion, 3);
    }
}

TEST(SyncConflictResolverTest, ReviewFieldsEditedOnBothSidesAreLeftToTheUser)
{
    struct Case {
        SyncFieldMap localTimes;
        SyncResolution::Kind kind;
    };
    // Both sides hold different notes. With a local time the edit counts as made on both sides and
    // goes to the user; without one, only the remote edit is known and "theirs" is taken. The
    // equal locationID shows that a field with the same value on both sides raises no conflict.
    for (const auto& testCase :
         {Case{{{"notes", t1}}, SyncResolution::Kind::needsReview}, Case{{}, SyncResolution::Kind::merged}}) {
        const auto local = copy({{"notes", "mine"}, {"locationID", "box"}}, testCase.localTimes);
        const auto remote = copy({{"notes", "theirs"}, {"locationID", "box"}}, {{"notes", t2}});
        const auto resolution = SyncConflictResolver().resolve(local, remote);
        EXPECT_EQ(resolution.kind, testCase.kind);
        if (resolution.kind == SyncResolution::Kind::needsReview) {
            EXPECT_EQ(resolution.conflictType, SyncConflictType::notes);
        } else {
            EXPECT_EQ(resolution.record->fields.at("notes"), "theirs");
        }
    }
}

// No agreed copy is given here, so the content of the local copy decides. An empty copy gives way
// to the deletion, while one with notes or quantity events has something to lose and becomes a
// conflict.
TEST(SyncConflictResolverTest, DeletionsMeetingEditsOrEventsAskForReview)
{
    auto tombstone = copy({});
    tombstone.deleted = true;
    auto withEvents = copy({{"quantity", "2"}});
    withEvents.quantityEvents = {event("e", 1)};
    const SyncConflictResolver resolver;
    EXPECT_EQ(resolver.resolve(std::nullopt, tombstone).kind, SyncResolution::Kind::applyRemote);
    EXPECT_EQ(resolver.resolve(tombstone, tombstone).kind, SyncResolution::Kind::keepLocal);
    EXPECT_EQ(resolver.resolve(copy({}), tombstone).kind, SyncResolution::Kind::applyRemote);
    EXPECT_EQ(resolver.resolve(copy({{"notes", "x"}}), tombstone).conflictType, SyncConflictType::deleteVersusEdit);
    // Events take precedence in naming the conflict: this copy is reported as quantity, not as
    // deleteVersusEdit.
    EXPECT_EQ(resolver.resolve(withEvents, tombstone).conflictType, SyncConflictType::quantity);
    // A copy nobody changed since the last synced version gives way, events and all.
    for (const auto& unchanged : {copy({{"notes", "x"}}), withEvents}) {
        // The same two copies ended in conflicts above. LocalEdits::none tells the resolver that
        // there is nothing local to protect, so the deletion is applied.
        const auto resolution = resolver.resolve(unchanged, tombstone, SyncConflictResolver::LocalEdits::none);
        EXPECT_EQ(resolution.kind, SyncResolution::Kind::applyRemote);
    }
}

TEST(SyncConflictResolverTest, AgainstTheAgreedCopyOnlyAFieldChangedOnBothSidesGoesToTheRules)
{
    const SyncConflictResolver resolver;
    // A side has changed a field when its value differs from this copy, whatever the field's time
    // says.
    const auto base = copy({{"notes", "first"}, {"purchasePrice", "10"}, {"quantity", "2"}});
    struct Case {
        const char* what;
        PersonalSyncRecord local;
        PersonalSyncRecord remote;
        SyncResolution::Kind kind;
        // Compared only for merged results, so the keepLocal and needsReview cases leave it empty.
        SyncFieldMap fields;
    };
    // Times matter only where both sides differ from the base. In the second case the local price
    // is still the base's 10, so the remote 20 wins although its time t1 is older than the local
    // t2. In the last case 15 and 20 both differ from 10, and the later local time decides. Notes
    // changed on both sides go to the user even though their times differ. A field missing on one
    // side counts as cleared and stays out of the merged record.
    const Case cases[] = {
        {"notes edited there only, both stamped",
         copy({{"notes", "first"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"notes", t1}}),
         copy({{"notes", "second"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"notes", t2}}),
         SyncResolution::Kind::merged,
         {{"notes", "second"}, {"purchasePrice", "10"}, {"quantity", "2"}}},
        {"a price set there under an older clock",
         copy({{"notes", "first"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"purchasePrice", t2}}),
         copy({{"notes", "first"}, {"purchasePrice", "20"}, {"quantity", "2"}}, {{"purchasePrice", t1}}),
         SyncResolution::Kind::merged,
         {{"notes", "first"}, {"purchasePrice", "20"}, {"quantity", "2"}}},
        {"a quantity set there under an older clock",
         copy({{"notes", "first"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"quantity", t2}}),
         copy({{"notes", "first"}, {"purchasePrice", "10"}, {"quantity", "4"}}, {{"quantity", t1}}),
         SyncResolution::Kind::merged,
         {{"notes", "first"}, {"purchasePrice", "10"}, {"quantity", "4"}}},
        {"notes cleared there",
         copy({{"notes", "first"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"notes", t1}}),
         copy({{"purchasePrice", "10"}, {"quantity", "2"}}, {{"notes", t2}}),
         SyncResolution::Kind::merged,
         {{"purchasePrice", "10"}, {"quantity", "2"}}},
        {"notes edited here only",
         copy({{"notes", "mine"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"notes", t1}}),
         copy({{"notes", "first"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"notes", t2}}),
         SyncResolution::Kind::keepLocal,
         {}},
        {"different fields on each side",
         copy({{"notes", "mine"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"notes", t2}}),
         copy({{"notes", "first"}, {"purchasePrice", "20"}, {"quantity", "2"}}, {{"purchasePrice", t1}}),
         SyncResolution::Kind::merged,
         {{"notes", "mine"}, {"purchasePrice", "20"}, {"quantity", "2"}}},
        {"notes edited on both sides",
         copy({{"notes", "mine"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"notes", t1}}),
         copy({{"notes", "theirs"}, {"purchasePrice", "10"}, {"quantity", "2"}}, {{"notes", t2}}),
         SyncResolution::Kind::needsReview,
         {}},
        {"a price set on both sides: the later time",
         copy({{"notes", "first"}, {"purchasePrice", "15"}, {"quantity", "2"}}, {{"purchasePrice", t2}}),
         copy({{"notes", "first"}, {"purchasePrice", "20"}, {"quantity", "2"}}, {{"purchasePrice", t1}}),
         SyncResolution::Kind::keepLocal,
         {}},
    };
    for (const auto& testCase : cases) {
        // LocalEdits::present keeps the remote from winning outright, so the result comes from
        // comparing each field with base.
        const auto resolution =
            resolver.resolve(testCase.local, testCase.remote, SyncConflictResolver::LocalEdits::present, base);
        EXPECT_EQ(resolution.kind, testCase.kind) << testCase.what;
        if (resolution.kind == SyncResolution::Kind::merged) {
            EXPECT_EQ(resolution.record->fields, testCase.fields) << testCase.what;
        }
    }
}

TEST(SyncConflictResolverTest, AgainstTheAgreedCopyOnlyTheEventsItLacksAddToTheQuantity)
{
    const SyncConflictResolver resolver;
    const auto withEvents = [](PersonalSyncRecord record, std::vector<QuantityEvent> events) {
        record.quantityEvents = std::move(events);
        return record;
    };
    // The base already includes its event in the quantity 2. Adding "agreed" again during a merge
    // would count those two copies twice.
    const auto base = withEvents(copy({{"quantity", "2"}}, {{"quantity", t1}}), {event("agreed", 2)});
    struct Case {
        const char* what;
        PersonalSyncRecord local;
        PersonalSyncRecord remote;
        std::string quantity;
    };
    // In the second case the remote 5 is newer and lacks only "here", so 5 + 1 = 6; "agreed" is
    // missing there too but belongs to the base and is not added. In the third case the newer 4
    // already contains "there", and the local "here" makes it 5, the same as 2 + 1 + 2.
    const Case cases[] = {
        {"set there without events, this side unchanged", base, copy({{"quantity", "5"}}, {{"quantity", t2}}, 2), "5"},
        {"set there without events, one added here",
         withEvents(copy({{"quantity", "3"}}, {{"quantity", t1}}), {event("agreed", 2), event("here", 1)}),
         copy({{"quantity", "5"}}, {{"quantity", t2}}, 2), "6"},
        {"added on both sides",
         withEvents(copy({{"quantity", "3"}}, {{"quantity", t1}}), {event("agreed", 2), event("here", 1)}),
         withEvents(copy({{"quantity", "4"}}, {{"quantity", t2}}, 2), {event("agreed", 2), event("there", 2)}), "5"},
    };
    for (const auto& testCase : cases) {
        // Each pair is resolved from both devices' points of view. If the two answers differed,
        // the devices would settle on different quantities for the same item.
        for (const bool swapped : {false, true}) {
            const auto& local = swapped ? testCase.remote : testCase.local;
            const auto& remote = swapped ? testCase.local : testCase.remote;
            const auto resolution = resolver.resolve(local, remote, SyncConflictResolver::LocalEdits::present, base);
            // When the local copy is kept, its own quantity is the result. In the first case this
            // happens once swapped, since the newer 5 is then local.
            const auto quantity = resolution.kind == SyncResolution::Kind::keepLocal
                                      ? local.fields.at("quantity")
                                      : resolution.record->fields.at("quantity");
            EXPECT_EQ(quantity, testCase.quantity) << testCase.what << (swapped ? ", seen from there" : "");
        }
    }
}

TEST(SyncConflictResolverTest, ADeletionWinsOverTheCopyItWasMadeFromAndMeetsARealEditAsAConflict)
{
    const SyncConflictResolver resolver;
    const auto base = copy({{"notes", "first"}, {"quantity", "2"}});
    // The tombstone and the edited copy are both version 2, so the version number cannot settle
    // the matter; only the comparison with base can.
    auto tombstone = copy({}, {}, 2);
    tombstone.deleted = true;
    auto edited = copy({{"notes", "second"}, {"quantity", "2"}}, {{"notes", t2}}, 2);
    // The live copy equals the agreed one, so the deletion stands: kept when it is local, applied
    // when it is remote. The edited copy differs in its notes, so it conflicts in both directions.
    EXPECT_EQ(resolver.resolve(tombstone, base, SyncConflictResolver::LocalEdits::present, base).kind,
              SyncResolution::Kind::keepLocal);
    EXPECT_EQ(resolver.resolve(tombstone, edited, SyncConflictResolver::LocalEdits::present, base).conflictType,
              SyncConflictType::deleteVersusEdit);
    EXPECT_EQ(resolver.resolve(base, tombstone, SyncConflictResolver::LocalEdits::present, base).kind,
              SyncResolution::Kind::applyRemote);
    EXPECT_EQ(resolver.resolve(edited, tombstone, SyncConflictResolver::LocalEdits::present, base).conflictType,
              SyncConflictType::deleteVersusEdit);
}

// A phone may leave out the main location where the desktop names it, or the other way round: the copy is the same.
TEST(SyncConflictResolverTest, ADeletionKnowsTheCopyItWasMadeFromWhicheverSideNamesTheMainLocation)
{
    // No agreed copy is passed here. The fields carried by the tombstone serve as the reference
    // instead, and a live copy that matches them counts as unedited even though its notes have a
    // time.
    const SyncConflictResolver resolver;
    const SyncFieldMap placed{{"notes", "first"}, {"quantity", "2"}, {"locationID", "loc-main"}};
    const SyncFieldMap unplaced{{"notes", "first"}, {"quantity", "2"}};
    struct Case {
        SyncFieldMap deleted;
        SyncFieldMap live;
    };
    // "loc-main" is named by the deleted copy only, by the live copy only, then by neither.
    // Treating a missing location as a difference would turn the first two into conflicts.
    for (const auto& testCase : {Case{placed, unplaced}, Case{unplaced, placed}, Case{unplaced, unplaced}}) {
        // The parentheses switch off argument-dependent lookup. With named arguments of standard
        // library types, a call with three arguments could otherwise match std::copy instead of
        // the helper above.
        auto tombstone = (copy)(testCase.deleted, {}, 2);
        tombstone.deleted = true;
        const auto live = (copy)(testCase.live, {{"notes", t1}});
        EXPECT_EQ(resolver.resolve(tombstone, live, SyncConflictResolver::LocalEdits::present).kind,
                  SyncResolution::Kind::keepLocal);
        EXPECT_EQ(resolver.resolve(live, tombstone, SyncConflictResolver::LocalEdits::present).kind,
                  SyncResolution::Kind::applyRemote);
    }
}

// All rows belong to the same entity, which is what makes them fold together. The second only
// spaces out createdAt, so the rows have a definite order.
SyncOutboxEntry row(std::string id, SyncOperation operation, std::int64_t version, int second)
{
    SyncOutboxEntry entry;
    entry.id = SyncOutboxID(std::move(id));
    entry.entityID = "item-1";
    entry.operation = operation;
    entry.localVersion = version;
    entry.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1} + std::chrono::seconds(second);
    return entry;
}

TEST(OutboxBatchCoalescerTest, AnEntitysRowsBecomeOneUploadFromItsNewestVersion)
{
    std::vector<PreparedOutboxRow> rows;
    // Each quantity repeats its row's version, so the uploaded "3" shows that the record came from
    // the third row.
    for (const auto& entry : {row("r1", SyncOperation::create, 1, 0), row("r2", SyncOperation::update, 2, 1),
                              row("r3", SyncOperation::remove, 3, 2)}) {
        auto record = copy({{"quantity", std::to_string(entry.localVersion)}});
        // A name that differs from the entity id, to show that the upload is named after the
        // entity and not after the prepared record.
        record.recordName = "stale-name";
        rows.push_back({entry, record});
    }
    const auto uploads = OutboxBatchCoalescer::coalesce(rows);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].operation, SyncOperation::remove);
    // No prepared record was marked deleted; the flag follows from the newest row's remove
    // operation.
    EXPECT_TRUE(uploads[0].record.deleted);
    EXPECT_EQ(uploads[0].record.recordName, "item-1");
    EXPECT_EQ(uploads[0].record.syncVersion, 3);
    EXPECT_EQ(uploads[0].record.fields.at("quantity"), "3");
    // Only the third row's content is uploaded, but the ids of all three are kept in order, so
    // none of the queued rows is lost from view.
    EXPECT_EQ(uploads[0].representedRowIDs,
              (std::vector<SyncOutboxID>{SyncOutboxID("r1"), SyncOutboxID("r2"), SyncOutboxID("r3")}));

    auto twice = uploads;
    twice.push_back(uploads[0]);
    try {
        OutboxBatchCoalescer::enforceUniqueRecordIDs(twice);
        // Reached only when nothing was thrown. Without it, a missing check would let the test
        // pass.
        ADD_FAILURE() << "a record saved twice in one push";
    } catch (const PersonalSyncError& error) {
        // The whole error is compared, message included, so rewording the message breaks this
        // test.
        EXPECT_EQ(error, PersonalSyncError::classified(
                             CloudSyncFailureClass::unknown, std::nullopt,
                             "CKErrorDomain 12 invalidArguments: You can't save the same record twice"));
    }
}

TEST(CollectionBootstrapPolicyTest, TheFirstMatchingRuleDecides)
{
    using L = CollectionSyncLifecycle;
    struct Case {
        CollectionBootstrapSnapshot snapshot;
        bool bootstrap;
        bool invalidate;
        std::string reason;
    };
    // Neighbouring rows change little, to show which rule comes first. With the counts 4, 3, 4 a
    // hydrated lifecycle gives "pending_catalog" and a ready one "ready". With three zeros,
    // hydrated gives "stale_cursor_empty_local", the only row that also invalidates the token,
    // while ready is still "ready". The first row is hydrated too, but its last flag is set and
    // outranks the rest.
    const std::vector<Case> cases{
        {{L::hydrated, 5, 2, 0, true, true}, false, false, "explicit_delete_everywhere"},
        {{L::hydrated, 0, 0, 0, true, false}, true, true, "stale_cursor_empty_local"},
        {{L::ready, 0, 0, 0, true, false}, false, false, "ready"},
        {{L::ready, 4, 3, 4, true, false}, false, false, "ready"},
        {{L::hydrated, 4, 3, 4, true, false}, true, false, "pending_catalog"},
        {{L::ready, 4, 0, 4, true, false}, false, false, "ready"},
        {{L::uninitialized, 0, 0, 0, false, false}, true, false, "bootstrap"},
    };
    for (const auto& testCase : cases) {
        const auto decision = CollectionBootstrapPolicy::decide(testCase.snapshot);
        EXPECT_EQ(decision.reason, testCase.reason);
        EXPECT_EQ(decision.bootstrap, testCase.bootstrap) << testCase.reason;
        // Compared with the bootstrap column on purpose: in every row, destructive work is blocked
        // exactly when a bootstrap is called for.
        EXPECT_EQ(decision.blockDestructive, testCase.bootstrap) << testCase.reason;
        EXPECT_EQ(decision.invalidateToken, testCase.invalidate) << testCase.reason;
    }
}

TEST(CollectionSnapshotReconcilerTest, EachSideGetsWhatItLacksAndADeletionIsNeverUploadedOver)
{
    auto both = copy({{"quantity", "1"}});
    auto serverOnly = copy({{"quantity", "2"}});
    serverOnly.recordName = "item-server";
    auto localOnly = copy({{"quantity", "3"}});
    localOnly.recordName = "item-local";
    auto deletedOnServer = copy({{"quantity", "4"}});
    deletedOnServer.recordName = "item-deleted";
    // The server holds "both" and "item-server" and lists "item-deleted" as deleted. The equal
    // record appears in neither result. "item-deleted" is absent from the server's records just
    // like "item-local", and only the deletion list keeps it from being uploaded again.
    const auto plan = CollectionSnapshotReconciler::plan(
        {both, localOnly, deletedOnServer}, {{both, serverOnly}, {"item-deleted"}}, SyncConflictResolver());
    ASSERT_EQ(plan.apply.size(), 1u);
    EXPECT_EQ(plan.apply[0].recordName, "item-server");
    EXPECT_EQ(plan.upload, (std::vector<std::string>{"item-local"}));
}

} // namespace
} // namespace tessavane
