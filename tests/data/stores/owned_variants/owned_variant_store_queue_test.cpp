/*
 * Checks the queue that decides which cards get their variants fetched, when a card may be claimed
 * and how long a failed one waits. Rows move from pending to in flight by a claim, then to a
 * failure status, or back to pending by a release or a reset. The tests write rows straight into
 * owned_variant_hydration to set up a status and time, then ask the store with the same fixed
 * clock. Claiming has to come before failing, since a failure is recorded only for a row in
 * flight.
 */
#include "data/database/statement_values.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/support/catalog_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
namespace Keys = testing::CatalogFixtureKeys;

// Passed to the store as the current time, so limits can be tested to the second without waiting.
const Timestamp ownedQueueNow = *ISO8601::date("2026-03-01T12:00:00.000Z");

class OwnedVariantQueueTest : public ::testing::Test {
protected:
    SQLiteDatabase& db() { return fixture.database(); }
    OwnedVariantStore store() { return OwnedVariantStore(db()); }

    // Puts a card into the queue in any state, past the rules of the store. Provider and provider
    // card ID are copied from the cards row, so an unknown card inserts nothing and raises no
    // error. The bound values follow the question marks: status, attempts, the two times, then the
    // card.
    void queueRow(const std::string& cardID, const std::string& status, std::optional<std::string> hydratedAt = {},
                  std::optional<std::string> nextEligibleAt = {}, std::int64_t attempts = 0)
    {
        db().run("INSERT INTO owned_variant_hydration (card_id, provider, provider_card_id, status, attempt_count, "
                 "hydrated_at, next_eligible_at, updated_at) SELECT id, primary_provider, provider_card_id, ?, ?, ?, "
                 "?, '2026-01-01T00:00:00.000Z' FROM cards WHERE id = ?;",
                 [&](SQLiteStatement& s) { bindAll(s, status, attempts, hydratedAt, nextEligibleAt, cardID); });
    }

    // Throws when the card has no row, so a missing row fails the test and cannot pass for a
    // status.
    std::string status(const std::string& cardID)
    {
        return std::string(toString(store().ownedVariantHydration(CardID(cardID)).value().status));
    }

    // Keeps the order that the store returned, because the order is part of what is tested.
    std::vector<std::string> candidates(bool includeStale = false, std::int64_t limit = 50)
    {
        std::vector<std::string> ids;
        for (const auto& id : store().ownedVariantHydrationCandidates(ownedQueueNow, limit, includeStale)) {
            ids.push_back(id.rawValue());
        }
        return ids;
    }

    // A negative span lies in the future: ago(-1s) is 12:00:01, one second after the fixed clock.
    static std::string ago(std::chrono::seconds seconds) { return ISO8601::string(ownedQueueNow - seconds); }

    testing::CatalogFixture fixture;
};

TEST_F(OwnedVariantQueueTest, QueueingTakesOnlyTCGdexCardsOnceAndClaimQueuesThem)
{
    EXPECT_TRUE(store().enqueueOwnedVariantHydration(CardID(Keys::raichu)));
    EXPECT_FALSE(store().enqueueOwnedVariantHydration(CardID(Keys::raichu)));
    EXPECT_FALSE(store().enqueueOwnedVariantHydration(CardID(Keys::userPikachu)));
    EXPECT_FALSE(store().enqueueOwnedVariantHydration(CardID("card.tcgdex.missing")));
    // An empty provider card ID leaves nothing to ask the provider for, so the card is refused
    // like one of the user's own.
    db().run("UPDATE cards SET provider_card_id = '' WHERE id = ?;",
             [](SQLiteStatement& s) { bindAll(s, Keys::mrMime); });
    EXPECT_FALSE(store().enqueueOwnedVariantHydration(CardID(Keys::mrMime)));
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM owned_variant_hydration;"), 1);

    const auto raichu = store().ownedVariantHydration(CardID(Keys::raichu)).value();
    EXPECT_EQ(raichu.provider, "tcgdex");
    EXPECT_EQ(raichu.providerCardID, "base1-14");
    EXPECT_EQ(raichu.status, OwnedVariantHydrationStatus::pending);

    // Even a forced claim, the last argument, cannot queue a card that does not come from the
    // provider.
    EXPECT_FALSE(store().claimOwnedVariantHydration(CardID(Keys::userPikachu), ownedQueueNow, true));
    // Charizard was never queued. The claim creates the row and takes it in the same call, which
    // gives attempt 1.
    const auto claimed = store().claimOwnedVariantHydration(CardID(Keys::charizard), ownedQueueNow, false);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->status, OwnedVariantHydrationStatus::inFlight);
    EXPECT_EQ(claimed->attemptCount, 1);
    // An in-flight row can be claimed again; every claim counts, a release or reset lowers nothing.
    EXPECT_EQ(store().claimOwnedVariantHydration(CardID(Keys::charizard), ownedQueueNow, false)->attemptCount, 2);
    store().releaseOwnedVariantHydrationClaim(CardID(Keys::charizard));
    EXPECT_EQ(status(Keys::charizard), "pending");
    store().claimOwnedVariantHydration(CardID(Keys::charizard), ownedQueueNow, false);
    store().resetInFlightVariantHydration();
    const auto reset = store().ownedVariantHydration(CardID(Keys::charizard)).value();
    EXPECT_EQ(reset.status, OwnedVariantHydrationStatus::pending);
    // Three claims in all: the first, the repeat while in flight, and the one after the release.
    EXPECT_EQ(reset.attemptCount, 3);
}

TEST_F(OwnedVariantQueueTest, CandidatesListDueRowsBeforeOwnedCardsWithoutOne)
{
    queueRow(Keys::raichu, "pending");
    // Its waiting time ended a second ago, while the next row has a second to go and must be
    // missing from the list.
    queueRow(Keys::mrMime, "temporary_failure", {}, ago(1s));
    queueRow(Keys::hoOh, "temporary_failure", {}, ago(-1s));
    queueRow(Keys::farfetchdBase, "permanent_failure");
    // 181 days old, which is past the age at which a settled result counts as stale; it is listed
    // only when stale rows are asked for.
    queueRow(Keys::pikachuScarletViolet, "succeeded", ago(181 * 86400s));
    queueRow(Keys::typeNull, "succeeded", ago(1s));
    queueRow(Keys::professorsResearch, "empty", ago(1s));
    // A settled card whose catalog row lost its classification is offered every time.
    db().run("UPDATE cards SET supertype = '  ' WHERE id = ?;",
             [](SQLiteStatement& s) { bindAll(s, Keys::professorsResearch); });

    // Rows already in the queue come first, ordered by card ID among themselves; queueRow gives
    // them the same updated_at. The two owned cards without a row follow after them, so sorting
    // the whole list at once would be wrong.
    const std::vector<std::string> due{Keys::raichu, Keys::mrMime, Keys::professorsResearch};
    auto expected = due;
    std::sort(expected.begin(), expected.end());
    expected.insert(expected.end(), {Keys::charizard, Keys::pikachuBase});
    EXPECT_EQ(candidates(), expected);

    auto withStale = due;
    withStale.push_back(Keys::pikachuScarletViolet);
    std::sort(withStale.begin(), withStale.end());
    withStale.insert(withStale.end(), {Keys::charizard, Keys::pikachuBase});
    EXPECT_EQ(candidates(true), withStale);
    // Five cards qualify and the limit lets one through.
    EXPECT_EQ(candidates(false, 1).size(), 1U);
}

// Sets up one card for each side of a rule, then claims each without force. The two refused
// failures are claimed again with force at the end.
TEST_F(OwnedVariantQueueTest, ClaimDecidesByStatusUnlessForced)
{
    queueRow(Keys::raichu, "permanent_failure");
    queueRow(Keys::mrMime, "temporary_failure", {}, ago(-1s));
    // Eligible exactly now: the limit itself counts as due.
    queueRow(Keys::hoOh, "temporary_failure", {}, ago(0s));
    // A time that cannot be read counts as due, so a damaged value does not block the card for
    // good.
    queueRow(Keys::typeNull, "temporary_failure", {}, "not a time");
    // 181 days may be claimed again and 179 may not, so the limit lies between them.
    queueRow(Keys::pikachuScarletViolet, "succeeded", ago(181 * 86400s));
    queueRow(Keys::farfetchdCurly, "succeeded", ago(179 * 86400s));
    // Recent enough to be refused by age; the missing supertype set below makes it claimable all
    // the same.
    queueRow(Keys::professorsResearch, "empty", ago(179 * 86400s));
    db().run("UPDATE cards SET supertype = NULL WHERE id = ?;",
             [](SQLiteStatement& s) { bindAll(s, Keys::professorsResearch); });

    const std::vector<std::pair<std::string, bool>> cases{
        {Keys::raichu, false},
        {Keys::mrMime, false},
        {Keys::hoOh, true},
        {Keys::typeNull, true},
        {Keys::pikachuScarletViolet, true},
        {Keys::farfetchdCurly, false},
        {Keys::professorsResearch, true},
    };
    for (const auto& [card, claimable] : cases) {
        EXPECT_EQ(store().claimOwnedVariantHydration(CardID(card), ownedQueueNow, false).has_value(), claimable)
            << card;
    }
    EXPECT_TRUE(store().claimOwnedVariantHydration(CardID(Keys::raichu), ownedQueueNow, true));
    EXPECT_TRUE(store().claimOwnedVariantHydration(CardID(Keys::mrMime), ownedQueueNow, true));
    // Four cards claimed by rule and two by force make 6. The 179-day-old success stays as it was,
    // and a claim clears the last error and stamps the attempt time.
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM owned_variant_hydration WHERE status = 'in_flight' "
                             "AND last_error IS NULL AND last_attempted_at = ?;",
                             [](SQLiteStatement& s) { bindAll(s, ISO8601::string(ownedQueueNow)); }),
              6);
}

TEST_F(OwnedVariantQueueTest, FailureBacksOffByClaimCountAndCutsItsMessage)
{
    const CardID card(Keys::charizard);
    store().claimOwnedVariantHydration(card, ownedQueueNow, false);
    store().failOwnedVariantHydration(card, false, std::string(700, 'e'), ownedQueueNow);
    auto row = store().ownedVariantHydration(card).value();
    EXPECT_EQ(row.status, OwnedVariantHydrationStatus::temporaryFailure);
    EXPECT_EQ(row.nextEligibleAt, ISO8601::string(ownedQueueNow + 60s));
    EXPECT_EQ(row.lastError, std::string(500, 'e'));
    // Reports the earliest retry still ahead. At 12:01 the row is already due and no longer in the
    // future, so the next line gets no time.
    EXPECT_EQ(store().nextOwnedVariantHydrationRetry(ownedQueueNow), ownedQueueNow + 60s);
    EXPECT_EQ(store().nextOwnedVariantHydrationRetry(ownedQueueNow + 60s), std::nullopt);

    // A row that is no longer in flight keeps what it has.
    store().failOwnedVariantHydration(card, true, "late", ownedQueueNow);
    // The first failure ended the flight, so the late permanent failure is dropped and cannot
    // replace the newer state.
    EXPECT_EQ(store().ownedVariantHydration(card)->status, OwnedVariantHydrationStatus::temporaryFailure);

    // Force is needed because the row is waiting until 12:01 while the clock stands at 12:00.
    // These seven claims bring the count to 8.
    for (int claim = 2; claim <= 8; ++claim) {
        store().claimOwnedVariantHydration(card, ownedQueueNow, true);
    }
    store().failOwnedVariantHydration(card, false, "server", ownedQueueNow);
    row = store().ownedVariantHydration(card).value();
    EXPECT_EQ(row.attemptCount, 8);
    // The delay doubles with each claim after the first: 60 s times 2 to the 7th is 7680 s. Only
    // two failures were recorded, so it is the claims that count.
    EXPECT_EQ(row.nextEligibleAt, ISO8601::string(ownedQueueNow + 7680s));

    store().claimOwnedVariantHydration(card, ownedQueueNow, true);
    store().failOwnedVariantHydration(card, true, "gone", ownedQueueNow);
    row = store().ownedVariantHydration(card).value();
    EXPECT_EQ(row.status, OwnedVariantHydrationStatus::permanentFailure);
    // A permanent failure has no next time, so it cannot show up as an upcoming retry either.
    EXPECT_EQ(row.nextEligibleAt, std::nullopt);
    EXPECT_EQ(store().nextOwnedVariantHydrationRetry(ownedQueueNow), std::nullopt);
}

} // namespace
} // namespace tessavane
