/*
 * Checks the rules by which devices agree on market price observations: the hashed text, the
 * record names, the test for a usable price, and which of two observations wins. Hashes and names
 * are compared with fixed strings, because devices that computed them differently would not
 * recognise the same observation. The last test counts the outcomes of one pass and checks the log
 * lines built from those counts.
 */
#include "models/cloud_sync/market_observation_sync.h"
#include "models/pricing/price_observation_hash.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(MarketObservationSyncTest, HashTextAndRecordNameAreFixedForEveryDevice)
{
    const PriceObservationTexts texts{"card-1", "", "mkt-tcgplayer", "", "USD", "", "", "", "12.5"};
    // Fields are joined with a bar, and empty ones keep their place, so a price cannot slide into
    // a neighbouring position. The three empty texts between "USD" and "12.5" therefore leave four
    // bars in a row.
    EXPECT_EQ(PriceObservationHash::text(texts), "card-1||mkt-tcgplayer||USD||||12.5||||||");
    EXPECT_EQ(PriceObservationHash::hash(texts), "c8805416e05eab2d16f145b192aa927f0669d661c821b82e4b1231beb276ae66");
    // The name is "mv-" followed by a 64-digit hex hash, and an empty second part is accepted.
    EXPECT_EQ(MarketObservationSync::recordName("card-1", "", "mkt-tcgplayer"),
              "mv-a85ca020e67d8c9ebd879430065d4e2d7350172f8b75cc875b06c8bf1c19a8a9");
    EXPECT_EQ(MarketObservationSync::recordName("c", "v", "m"),
              "mv-1a61afa6d81501d190c35a8960a4a3fee4ae816187f5d9c38d4871532e6b3d96");

    // A payload without a stored hash hashes to the same text; a stored hash is kept as it is.
    const SyncFieldMap fields{{"market", "12.5"}, {"currency", "ignored"}};
    // Currency comes from the argument, not from the field map: the map's "ignored" would
    // otherwise change the text and the hash.
    EXPECT_EQ(MarketObservationSync::canonicalHash("", "card-1", "", "mkt-tcgplayer", "USD", "", fields),
              PriceObservationHash::hash(texts));
    EXPECT_EQ(MarketObservationSync::canonicalHash("stored", "card-1", "", "mkt-tcgplayer", "USD", "", fields),
              "stored");
}

TEST(MarketObservationSyncTest, NumericPriceNeedsAFigureThatReadsAsADecimal)
{
    // One readable price is enough, so "abc" beside "0" passes, and zero counts as a price. A
    // comma decimal such as "12,50" does not read, and currency is not a price field even when it
    // holds digits.
    const struct {
        SyncFieldMap fields;
        bool expected;
    } cases[] = {
        {{}, false},
        {{{"market", ""}, {"currency", "12"}}, false},
        {{{"market", "12,50"}}, false},
        {{{"market", "abc"}, {"avg30Day", "0"}}, true},
        {{{"directLow", "1.25"}}, true},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(MarketObservationSync::hasNumericPrice(entry.fields), entry.expected) << entry.fields.size();
    }
}

TEST(MarketObservationSyncTest, PrecedenceComparesRetrievalThenProviderTimeThenHash)
{
    using enum MarketObservationPrecedence;
    // The local side of each comparison; the cases below are the incoming side.
    const MarketObservationAuthority base{"2024-05-01T00:00:00.000Z", "2024-04-01T00:00:00.000Z", "bb"};
    const struct {
        MarketObservationAuthority incoming;
        MarketObservationPrecedence expected;
    } cases[] = {
        {base, identical},
        {{"2024-05-01T00:00:00.001Z", "", ""}, incomingNewer},
        {{"2024-04-30T23:59:59.999Z", "9999", "zz"}, localNewer},
        {{base.retrievedAt, "2024-04-02T00:00:00.000Z", "aa"}, incomingNewer},
        {{base.retrievedAt, "", "zz"}, localNewer},
        {{base.retrievedAt, base.providerTimestamp, "bc"}, incomingNewer},
        {{base.retrievedAt, base.providerTimestamp, "ba"}, localNewer},
    };
    // The first part that differs decides, and later parts are not consulted. An incoming
    // retrieval time one millisecond older loses despite its larger provider time and hash. With
    // equal retrieval times, an empty provider time loses to a filled one, and with both times
    // equal the greater hash wins, so "bc" beats "bb".
    for (const auto& entry : cases) {
        EXPECT_EQ(MarketObservationSync::precedence(base, entry.incoming), entry.expected)
            << entry.incoming.retrievedAt << " " << entry.incoming.providerTimestamp << " "
            << entry.incoming.observationHash;
    }
    // With no local observation there is nothing to keep, so the incoming one wins.
    EXPECT_EQ(MarketObservationSync::precedence(std::nullopt, base), incomingNewer);
}

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

TEST(MarketObservationSyncTest, APassCountsEveryOutcomeAndThePullLineLeavesTheMissingOnesOut)
{
    MarketObservationSyncStats stats;
    for (const auto outcome :
         {MarketObservationApplyOutcome::inserted, MarketObservationApplyOutcome::updated,
          MarketObservationApplyOutcome::updated, MarketObservationApplyOutcome::ignoredOlder,
          MarketObservationApplyOutcome::ignoredIdentical, MarketObservationApplyOutcome::ignoredMissing,
          MarketObservationApplyOutcome::rejected}) {
        stats.count(outcome);
    }
    // Every outcome adds to received, and both ignoredMissing and rejected land in ignoredMissing,
    // giving 2. The parts then add up to the total: 1 + 2 + 1 + 1 + 2 = 7.
    EXPECT_EQ(stats, (MarketObservationSyncStats{.received = 7,
                                                 .inserted = 1,
                                                 .updated = 2,
                                                 .ignoredOlder = 1,
                                                 .ignoredIdentical = 1,
                                                 .ignoredMissing = 2}));
    // The line omits ignoredMissing, so its listed parts add up to 5 while received says 7.
    EXPECT_EQ(MarketObservationSyncLog::pullLine(stats),
              "Pricing sync pull: received=7 inserted=1 updated=2 ignoredOlder=1 ignoredIdentical=1");
    EXPECT_EQ(MarketObservationSyncLog::pushLine(4, 3), "Pricing sync push: queued=4 uploaded=3");
    // Only inserted and updated observations count as changes, here 1 + 2.
    EXPECT_EQ(MarketObservationSyncLog::completeLine(stats.inserted + stats.updated),
              "Pricing sync complete: changes=3");
}

} // namespace
} // namespace tessavane
