/*
 * Covers the small value types and rules around a collection sync: error codes, phases and
 * progress, the stored summary, tokens, log lines, image paths and record order. Most tests walk a
 * table of inputs with their expected results, so a new rule usually means a new row. The stored
 * summary is also taken through its text form and back, and the log test compares captured lines
 * word for word. No state passes from one test to the next.
 */
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_image_path.h"
#include "models/phone_collection_sync/local_collection_record_order.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "models/phone_collection_sync/local_collection_sync_state.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using Kind = LocalCollectionSyncError::Kind;

TEST(LocalCollectionSyncErrorTest, WireCodesReadBackExactlyAndEveryCodeHasItsMessage)
{
    // Wire names and kinds are not always spelled alike: peerUnavailable becomes notConnected.
    // Several kinds share the message sync_failed. Matching is exact, so an empty code or one with
    // another first letter falls back to unknown instead of failing.
    const struct {
        const char* wire;
        Kind kind;
        const char* messageKey;
    } cases[] = {
        {"peerUnavailable", Kind::notConnected, "collection_sync.peer_unavailable"},
        {"peerNotTrusted", Kind::untrustedPeer, "collection_sync.peer_not_trusted"},
        {"incompatibleProtocol", Kind::incompatibleProtocol, "collection_sync.incompatible_protocol"},
        {"checksumMismatch", Kind::checksumMismatch, "collection_sync.invalid_payload"},
        {"transferInterrupted", Kind::transferInterrupted, "collection_sync.transfer_interrupted"},
        {"malformedMessage", Kind::malformedMessage, "collection_sync.sync_failed"},
        {"reconciliationFailed", Kind::reconciliationFailed, "collection_sync.sync_failed"},
        {"insufficientStorage", Kind::insufficientStorage, "collection_sync.not_enough_storage"},
        {"cancelled", Kind::cancelled, "collection_sync.cancelled"},
        {"personalDataPurgeIsolated", Kind::personalDataPurgeIsolated, "collection_sync.purge_isolated"},
        {"unknown", Kind::unknown, "collection_sync.sync_failed"},
        {"", Kind::unknown, "collection_sync.sync_failed"},
        {"PeerUnavailable", Kind::unknown, "collection_sync.sync_failed"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.wire);
        const auto error = LocalCollectionSyncError::fromWire(entry.wire);
        EXPECT_EQ(error.kind(), entry.kind);
        EXPECT_EQ(userMessageKey(error.failureCode()), entry.messageKey);
        // Unknown is a catch-all, so a code such as PeerUnavailable cannot be recovered from it
        // and the way back is not checked.
        if (entry.kind != Kind::unknown) {
            EXPECT_EQ(toString(error.failureCode()), entry.wire);
        }
    }
    // The wire code carries no version number, so the error read from it holds 0.
    EXPECT_EQ(LocalCollectionSyncError::fromWire("incompatibleProtocol"),
              LocalCollectionSyncError(Kind::incompatibleProtocol, 0));
    // The version mismatch as it is sent.
    EXPECT_EQ(LocalCollectionSyncError::fromWire("incompatible-protocol"),
              LocalCollectionSyncError(Kind::incompatibleProtocol, 0));
    // The version is part of equality, so two mismatches with different versions are different
    // errors.
    EXPECT_FALSE(LocalCollectionSyncError(Kind::incompatibleProtocol, 2) ==
                 LocalCollectionSyncError(Kind::incompatibleProtocol, 3));
}

TEST(LocalCollectionSyncStateTest, PhasesShowAsRuntimeStates)
{
    using Phase = LocalCollectionSyncSessionPhase;
    using State = LocalCollectionSyncRuntimeState;
    // Several phases fold into one visible state: preparing and negotiating both show as
    // exchangingManifests, applying and acknowledging both as merging. A disconnected session
    // shows as failed, so the phase cannot be worked out from the state.
    const std::pair<Phase, State> cases[] = {
        {Phase::idle, State::idle},
        {Phase::preparing, State::exchangingManifests},
        {Phase::negotiating, State::exchangingManifests},
        {Phase::transferring, State::sending},
        {Phase::applying, State::merging},
        {Phase::verifying, State::transferringImages},
        {Phase::acknowledging, State::merging},
        {Phase::completed, State::completed},
        {Phase::failed, State::failed},
        {Phase::cancelled, State::cancelled},
        {Phase::disconnected, State::failed},
    };
    for (const auto& [phase, state] : cases) {
        EXPECT_EQ(runtimeState(phase), state) << toString(phase);
    }
}

TEST(LocalCollectionSyncStateTest, ProgressFractionIsBoundedAndCompleteIsWhole)
{
    // The stage complete counts as whole even with no totals. Zero or negative totals give 0
    // rather than a division by zero, and 5 of 4 records is capped at 1. With 2 of 4 records and 1
    // of 4 images, 3 of 8 are done, which is 0.375.
    const struct {
        const char* stage;
        std::int64_t records, recordsTotal, images, imagesTotal;
        double fraction;
    } cases[] = {
        {"complete", 0, 0, 0, 0, 1.0},  {"receiving", 0, 0, 0, 0, 0.0}, {"receiving", 3, -1, 0, -5, 0.0},
        {"receiving", 5, 4, 0, 0, 1.0}, {"images", 2, 4, 1, 4, 0.375},
    };
    for (const auto& entry : cases) {
        LocalCollectionSyncProgress progress{.stage = entry.stage,
                                             .recordsCompleted = entry.records,
                                             .recordsTotal = entry.recordsTotal,
                                             .imagesCompleted = entry.images,
                                             .imagesTotal = entry.imagesTotal};
        EXPECT_DOUBLE_EQ(progress.fraction(), entry.fraction) << entry.stage << " " << entry.records;
    }
}

TEST(LocalCollectionSyncStateTest, TheDurableSummaryKeepsItsKeysAndRefusesPartialObjects)
{
    // The idle state has no paired device, sync time or token, and their keys are left out rather
    // than written as null. The counters and revisions are written even so.
    const auto idle = nlohmann::json::parse(encodeLocalCollectionSyncState(LocalCollectionSyncPersistentState::idle()));
    std::vector<std::string> keys;
    for (const auto& [key, value] : idle.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"currentSyncState", "lastConflicts", "lastDownloadedCount",
                                              "lastImagesTransferred", "lastReceivedRevision", "lastSentRevision",
                                              "lastUploadedCount", "protocolVersion"}));

    LocalCollectionSyncPersistentState synced;
    synced.pairedDeviceID = "phone-1";
    synced.lastSuccessfulSync = *ISO8601::date("2026-03-01T10:00:00.250Z");
    synced.lastSyncToken = "phone-1|4|2026-03-01T10:00:00.250Z";
    synced.currentSyncState = LocalCollectionSyncRuntimeState::completed;
    synced.lastConflicts = 2;
    EXPECT_EQ(decodeLocalCollectionSyncState(encodeLocalCollectionSyncState(synced)), synced);

    // Decoding here returns an empty result instead of throwing. A missing counter or an unknown
    // state name refuses the whole summary, so a caller gets no half-filled state. A null in an
    // optional member reads as absent.
    auto withoutConflicts = idle;
    withoutConflicts.erase("lastConflicts");
    EXPECT_FALSE(decodeLocalCollectionSyncState(withoutConflicts.dump()));
    auto unknownState = idle;
    unknownState["currentSyncState"] = "paused";
    EXPECT_FALSE(decodeLocalCollectionSyncState(unknownState.dump()));
    auto nullName = idle;
    nullName["pairedDeviceName"] = nullptr;
    const auto decoded = decodeLocalCollectionSyncState(nullName.dump());
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->pairedDeviceName);
}

TEST(LocalCollectionSyncTokenTest, JoinsDeviceRevisionAndTime)
{
    EXPECT_EQ(LocalCollectionSyncToken::make("dev", 12, *ISO8601::date("2026-01-02T03:04:05.678Z")),
              "dev|12|2026-01-02T03:04:05.678Z");
}

TEST(CollectionSyncLogTest, LinesCarryTheirTagsAndPlaceholders)
{
    // A missing session ID prints as eight dashes, as wide as the eight leading digits shown for a
    // real one. An empty detail adds no trailing space, and a missing peer name prints as a single
    // dash.
    testing::CapturedLog log;
    CollectionSyncLog::session(std::nullopt, "start", "");
    CollectionSyncLog::session(UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), "phase", "to=applying");
    CollectionSyncLog::peer(true, false, std::nullopt);
    CollectionSyncLog::merge(3, 1, 2);
    CollectionSyncLog::image("installed", "abcdef01", 12);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "[CollectionSync][--------] start",
                                  "[CollectionSync][E621E1F8] phase to=applying",
                                  "[collection.sync.peer] connected=true trusted=false name=-",
                                  "[collection.sync.merge] applied=3 conflicts=1 skipped=2",
                                  "[collection.sync.image] event=installed checksum=abcdef01 bytes=12",
                              }));
}

TEST(LocalCollectionImagePathTest, OnlyPersonalImageFoldersAreAccepted)
{
    // Under Images/Cards the folder name must start with card.user. and have something after it,
    // so catalogue cards are refused. Dot segments, empty segments, backslashes and absolute paths
    // are refused even where the beginning looks right, and so is a folder without a file below
    // it.
    const std::pair<const char*, bool> cases[] = {
        {"Images/Collection/item-1/front.jpg", true},
        {"Images/Cards/card.user.binder-1/large.jpg", true},
        {"Images/Cards/card.tcgdex.base1-4/large.jpg", false},
        {"Images/Cards/card.user./large.jpg", false},
        {"Images/Scans/x", false},
        {"../x", false},
        {"Images/Collection/../../x", false},
        {"/etc/passwd", false},
        {"Images/Collection//x", false},
        {"Images/Collection/./x", false},
        {"Images\\Collection\\x", false},
        {"Images/Collection/", false},
        {"Images/Collection", false},
        {"", false},
    };
    for (const auto& [path, accepted] : cases) {
        EXPECT_EQ(LocalCollectionImagePath::isAccepted(path), accepted) << path;
    }
    // The explicit length of 21 takes in the zero byte and the b after it. Built from the literal
    // alone, the view would end at the zero byte and the check would never see it.
    EXPECT_FALSE(LocalCollectionImagePath::isAccepted(std::string_view("Images/Collection/a\0b", 21)));
}

PersonalSyncRecord orderRecord(SyncEntityType type, std::string name, bool deleted = false, std::string parent = "")
{
    PersonalSyncRecord record;
    record.recordType = type;
    record.recordName = std::move(name);
    record.deleted = deleted;
    // A root record gets no parentID member at all, rather than an empty one.
    if (!parent.empty()) {
        record.fields["parentID"] = parent;
    }
    return record;
}

TEST(LocalCollectionRecordOrderTest, ParentsComeFirstAndTombstonesLast)
{
    // The input is shuffled so that type, parent and name all have to be sorted. For locations
    // only having a parent counts, not the depth: z-root comes first, then a-grandchild and
    // b-child by name. Deletion outweighs type, so card.user.gone goes last although live user
    // cards lead the list.
    const auto ordered = LocalCollectionRecordOrder::orderedLocalCollectionRecords({
        orderRecord(SyncEntityType::userCreatedCard, "card.user.gone", true),
        orderRecord(SyncEntityType::marketObservation, "mv-1"),
        orderRecord(SyncEntityType::collectionItem, "item-b"),
        orderRecord(SyncEntityType::location, "a-grandchild", false, "b-child"),
        orderRecord(SyncEntityType::location, "b-child", false, "z-root"),
        orderRecord(SyncEntityType::location, "z-root"),
        orderRecord(SyncEntityType::collectionItem, "item-a"),
        orderRecord(SyncEntityType::cardVariant, "variant-1"),
        orderRecord(SyncEntityType::userCreatedCard, "card.user.live"),
    });
    std::vector<std::string> names;
    for (const auto& record : ordered) {
        names.push_back(record.recordName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"card.user.live", "z-root", "a-grandchild", "b-child", "variant-1",
                                               "item-a", "item-b", "mv-1", "card.user.gone"}));
}

TEST(LocalCollectionRecordOrderTest, LaterIsStrictAndUnreadableTimesAreTheDistantPast)
{
    using LocalCollectionRecordOrder::isLater;
    // With nothing to compare against, even an unreadable time counts as later. Otherwise
    // unreadable text stands for the distant past: a real time beats it, and two unreadable ones
    // are equal, so neither is later.
    EXPECT_TRUE(isLater("", std::nullopt));
    EXPECT_TRUE(isLater("2026-01-02T00:00:00.000Z", std::string("2026-01-01T00:00:00.000Z")));
    EXPECT_FALSE(isLater("2026-01-01T00:00:00.000Z", std::string("2026-01-01T00:00:00.000Z")));
    EXPECT_TRUE(isLater("2026-01-01T00:00:00.000Z", std::string("not a time")));
    EXPECT_FALSE(isLater("not a time", std::string("")));
}

} // namespace
} // namespace tessavane
