/*
 * Checks how PricingStore reports and steers the catalog price build: coverage counts, the saved
 * build record, the log of completions, the choice of the next work item, failed attempts and the
 * price checks for single variants. Each test builds its own CatalogFixture, seeds it through the
 * store or with plain SQL, and asks a newly made PricingStore for the answer, so what one call
 * leaves for the next passes through the database alone. Raw SQL serves for rows the store itself
 * would not write, such as unknown texts.
 */
#include "data/stores/collection/usable_price_sql.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "models/pricing/catalog_price_build_record.h"
#include "models/pricing/catalog_price_build_work_item.h"
#include "models/pricing/catalog_pricing_coverage.h"
#include "models/pricing/pricing_variant_attempt.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

using namespace std::chrono_literals;
namespace Keys = CatalogFixtureKeys;

// Official cards of the fixture: 3 with 5 variants in all, 9 without variants.
constexpr std::int64_t eligibleTargets = 14;

// VariantPriceChecksTest spells the holo ID again inside an SQL literal, so the two have to change
// together.
const CardVariantID charizardHolo("card.tcgdex.base1-4.variant.holo");
const CardVariantID charizardFirstEdition("card.tcgdex.base1-4.variant.first_edition");

// Dereferences the parsed value without a check, so the text has to be one that ISO8601::date can
// read.
Timestamp at(const char* text)
{
    return *ISO8601::date(text);
}

// One price row; `values` is the SQL text of the column list tail and its values, e.g. "market) VALUES (... 1.5".
void pricingStorePriceBuildInsertPrice(SQLiteDatabase& database, const std::string& id, const std::string& card,
                                       const std::string& variantSQL, const std::string& columns,
                                       const std::string& values, const std::string& marketplace = "mkt-tcgplayer",
                                       const std::string& retrievedAt = "2024-05-01T00:00:00.000Z")
{
    // The arguments go into the statement as they are: `variantSQL` is either NULL or a literal
    // with its own quotes, and `columns` and `values` must name equally many items or both be
    // empty. With "low, high" and "1.0, 2.0" the column list ends in "retrieved_at, low, high" and
    // the values end in "1.0, 2.0".
    database.execute(
        "INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, retrieved_at" +
        (columns.empty() ? "" : ", " + columns) + ") VALUES ('" + id + "', '" + card + "', " + variantSQL + ", '" +
        marketplace + "', 'USD', '" + retrievedAt + "'" + (values.empty() ? "" : ", " + values) + ");");
}

// Describes one timeout at 10:00; a missing variant means the attempt was for the card itself.
// Callers vary the two retry settings, which decide whether and when the target is due again.
PricingVariantAttempt failedAttempt(const std::string& card, std::optional<CardVariantID> variant, bool retryEligible,
                                    std::optional<Timestamp> nextEligibleAt)
{
    PricingVariantAttempt attempt;
    attempt.cardID = CardID(card);
    attempt.variantID = std::move(variant);
    attempt.classification = PricingVariantClassification::failed;
    attempt.attemptCount = 1;
    attempt.lastAttemptedAt = at("2024-05-01T10:00:00.000Z");
    attempt.nextEligibleAt = nextEligibleAt;
    attempt.failureCategory = PricingFailureCategory::timeout;
    attempt.retryEligible = retryEligible;
    attempt.lastError = "timed out";
    return attempt;
}

// Prices every target but those of the given cards, so the next work item is decided among them alone.
void priceEverythingBut(SQLiteDatabase& database, const std::vector<std::string>& keep)
{
    // The targets come from the build's own SQL and not from a list kept here, so cards added to
    // the fixture are priced as well.
    const auto targets =
        database.query("SELECT card_id, variant_id FROM (" + CatalogPriceBuildSQL::eligibleTargets() + ");", {},
                       [](SQLiteStatement& row) { return std::pair(row.string(0), row.string(1)); });
    int index = 0;
    for (const auto& [card, variant] : targets) {
        // Skipping goes by card, so a kept card leaves all of its variants unpriced.
        if (std::find(keep.begin(), keep.end(), card) != keep.end()) {
            continue;
        }
        // An empty variant text marks a target that is the card itself; its price row needs a NULL
        // variant. The index grows with each inserted row, which keeps the snapshot IDs distinct.
        pricingStorePriceBuildInsertPrice(database, "bulk-" + std::to_string(index++), card,
                                          variant.empty() ? "NULL" : "'" + variant + "'", "market", "1.0");
    }
}

TEST(UsablePriceSQLTest, WritesEachTestOnItsOwnLineWithTheAlias)
{
    const auto sql = SQL::usablePriceSQL("ps");
    EXPECT_EQ(sql.substr(0, 2), "(\n");
    // Text columns need both halves of the test, since an empty text is not NULL and would
    // otherwise pass as a price.
    EXPECT_NE(sql.find("(ps.market_text IS NOT NULL AND ps.market_text != '')\n    OR (ps.mid_text"),
              std::string::npos);
    EXPECT_NE(sql.find("\n    OR ps.market IS NOT NULL\n    OR ps.mid IS NOT NULL"), std::string::npos);
    EXPECT_EQ(sql.substr(sql.size() - 2), "\n)");
    EXPECT_EQ(SQL::usablePriceSQL(""), SQL::usablePricePredicate());
    // This looks for the bare letters "low", so a column or alias that merely contains them would
    // fail here too.
    EXPECT_EQ(SQL::usablePricePredicate().find("low"), std::string::npos);
}

TEST(CatalogPricingCoverageTest, CountsOnlyUsablePricesOfOfficialTargets)
{
    CatalogFixture fixture;
    auto& database = fixture.database();
    // Of these three rows only the last counts as a price: low and high are not among the usable
    // columns, an empty text is no price, and a market value of 0 passes because the test asks for
    // a value, not for a positive one.
    pricingStorePriceBuildInsertPrice(database, "p-low-high", Keys::raichu, "NULL", "low, high", "1.0, 2.0");
    pricingStorePriceBuildInsertPrice(database, "p-empty-text", Keys::mrMime, "NULL", "market_text", "''");
    pricingStorePriceBuildInsertPrice(database, "p-zero", Keys::hoOh, "NULL", "market", "0");
    // A card-level row never prices the variants of a card that has them.
    pricingStorePriceBuildInsertPrice(database, "p-card-level", Keys::charizard, "NULL", "market", "5.0");
    // This card is no official target, so its price leaves pricedCount at 1. Its later retrieval
    // time still becomes lastPriceUpdateAt, which therefore looks beyond the targets.
    pricingStorePriceBuildInsertPrice(database, "p-user", Keys::userPikachu, "NULL", "market", "5.0", "mkt-tcgplayer",
                                      "2024-06-01T00:00:00.000Z");
    // A failed attempt does not take its target out of the missing ones: 14 targets less 1 priced
    // leaves 13, with the failed card among them.
    PricingStore(database).upsertPricingVariantAttempt(failedAttempt(Keys::typeNull, std::nullopt, true, std::nullopt));

    const auto coverage = PricingStore(database).catalogPricingCoverage();
    EXPECT_EQ(coverage.eligibleCount, eligibleTargets);
    EXPECT_EQ(coverage.pricedCount, 1);
    EXPECT_EQ(coverage.failedCount, 1);
    EXPECT_EQ(coverage.missingCount, eligibleTargets - 1);
    EXPECT_EQ(coverage.pendingCount, coverage.missingCount);
    EXPECT_EQ(coverage.lastPriceUpdateAt, at("2024-06-01T00:00:00.000Z"));
}

TEST(CatalogPricingCoverageTest, MissingCountNeverGoesBelowZero)
{
    CatalogFixture fixture;
    auto& database = fixture.database();
    priceEverythingBut(database, {Keys::raichu});
    // These eight attempts name cards the test never adds, and they outnumber the targets left
    // unpriced. Taking them off the missing count would lead below zero, so the count has to stop
    // at 0, although Raichu still has no price.
    for (int index = 0; index < 8; ++index) {
        PricingVariantAttempt attempt;
        attempt.cardID = CardID("card.stale." + std::to_string(index));
        attempt.classification = PricingVariantClassification::unavailable;
        PricingStore(database).upsertPricingVariantAttempt(attempt);
    }
    const auto coverage = PricingStore(database).catalogPricingCoverage();
    EXPECT_EQ(coverage.unavailableCount, 8);
    EXPECT_EQ(coverage.missingCount, 0);
}

TEST(CatalogPriceBuildRecordTest, ReadsIdleWithoutRowAndRoundTripsEveryField)
{
    CatalogFixture fixture;
    auto& database = fixture.database();
    // With the row gone the store has to answer with the idle record instead of failing.
    database.execute("DELETE FROM pricing_build_state;");
    EXPECT_EQ(PricingStore(database).catalogPriceBuildRecord(), CatalogPriceBuildRecord::idle());

    CatalogPriceBuildRecord record;
    record.status = CatalogPriceBuildStatus::paused;
    record.totalEligible = 14;
    record.completedCount = 3;
    record.remainingCount = 11;
    record.failedCount = 1;
    record.unavailableCount = 2;
    record.pricedCount = 1;
    record.missingCount = 11;
    record.lastProcessedCardID = CardID(Keys::charizard);
    record.lastProcessedVariantID = charizardHolo;
    record.startedAt = at("2024-05-01T10:00:00.000Z");
    record.updatedAt = at("2024-05-01T11:00:00.000Z");
    record.nextAllowedAt = at("2024-05-01T12:00:00.000Z");
    PricingStore(database).saveCatalogPriceBuildRecord(record);
    // Saving the same record again must neither fail on the existing row nor change what is read
    // back.
    PricingStore(database).saveCatalogPriceBuildRecord(record);
    EXPECT_EQ(PricingStore(database).catalogPriceBuildRecord(), record);

    // An unknown status reads as idle, and empty texts in the ID and date columns read as absent
    // values, not as empty IDs or a failed read.
    database.execute("UPDATE pricing_build_state SET status = 'exploded', last_processed_variant_id = '', "
                     "last_processed_card_id = '', started_at = '';");
    const auto odd = PricingStore(database).catalogPriceBuildRecord();
    EXPECT_EQ(odd.status, CatalogPriceBuildStatus::idle);
    EXPECT_FALSE(odd.lastProcessedVariantID);
    EXPECT_FALSE(odd.lastProcessedCardID);
    EXPECT_FALSE(odd.startedAt);
}

TEST(CatalogPriceBuildCompletionsTest, KeepsTheLastEightHoursOldestFirst)
{
    CatalogFixture fixture;
    auto& database = fixture.database();
    // Eight hours before the newest completion at 12:00 is 04:00, so the row on that boundary
    // stays and the one from 03:59 goes. The lower bound asked for below is midnight, so it is not
    // what removes the 03:59 row.
    PricingStore(database).recordCatalogPriceBuildCompletion(at("2024-05-01T03:59:00.000Z"));
    PricingStore(database).recordCatalogPriceBuildCompletion(at("2024-05-01T04:00:00.000Z"));
    PricingStore(database).recordCatalogPriceBuildCompletion(at("2024-05-01T12:00:00.000Z"));
    database.execute("INSERT INTO pricing_build_completions (processed_at) VALUES ('2024-05-01T11:00:00Z');");
    // The trailing text makes this time unreadable. It comes back as the `since` value yet stays
    // between 11:00 and 12:00, because the order follows the stored text and not the parsed times.
    database.execute("INSERT INTO pricing_build_completions (processed_at) VALUES ('2024-05-01T11:30:00.000Z x');");

    const auto since = at("2024-05-01T00:00:00.000Z");
    const auto completions = PricingStore(database).catalogPriceBuildCompletions(since);
    const std::vector<Timestamp> expected{at("2024-05-01T04:00:00.000Z"), at("2024-05-01T11:00:00.000Z"), since,
                                          at("2024-05-01T12:00:00.000Z")};
    EXPECT_EQ(completions, expected);
}

TEST(NextCatalogPriceBuildWorkItemTest, HonoursRetryEligibilityAndCarriesEveryUnpricedVariant)
{
    CatalogFixture fixture;
    auto& database = fixture.database();
    priceEverythingBut(database, {Keys::charizard});
    const auto now = at("2024-05-01T12:00:00.000Z");

    // Both Charizard variants failed: one for good, one retrying later.
    PricingStore(database).upsertPricingVariantAttempt(
        failedAttempt(Keys::charizard, charizardHolo, false, std::nullopt));
    PricingStore(database).upsertPricingVariantAttempt(
        failedAttempt(Keys::charizard, charizardFirstEdition, true, now + 1h));
    // At 12:00 nothing is due: the holo may not be retried at all and the first edition waits
    // until 13:00.
    EXPECT_FALSE(PricingStore(database).nextCatalogPriceBuildWorkItem(now));

    // A target is due at the very moment of its nextEligibleAt, not only after it.
    const auto due = PricingStore(database).nextCatalogPriceBuildWorkItem(now + 1h);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->cardID, CardID(Keys::charizard));
    // One due variant brings the card's other unpriced variants along, even the holo, whose own
    // attempt rules out a retry. Sorting keeps the check independent of the order in which they
    // come.
    auto variants = due->variantIDs;
    std::sort(variants.begin(), variants.end(),
              [](const auto& lhs, const auto& rhs) { return lhs.rawValue() < rhs.rawValue(); });
    EXPECT_EQ(variants, (std::vector<CardVariantID>{charizardFirstEdition, charizardHolo}));

    // The classification outweighs the retry settings: this attempt is marked as eligible and has
    // no waiting time, yet being unavailable keeps the card from coming up again.
    auto unavailable = failedAttempt(Keys::charizard, charizardFirstEdition, true, std::nullopt);
    unavailable.classification = PricingVariantClassification::unavailable;
    PricingStore(database).upsertPricingVariantAttempt(unavailable);
    EXPECT_FALSE(PricingStore(database).nextCatalogPriceBuildWorkItem(now + 2h));
}

TEST(NextCatalogPriceBuildWorkItemTest, NeverAttemptedCardIsDueWithAnEmptyVariantList)
{
    CatalogFixture fixture;
    auto& database = fixture.database();
    // Both cards stay unpriced, but only Mr. Mime is a target; the user's own card must not be
    // offered. The empty variant list tells the caller to price the card itself.
    priceEverythingBut(database, {Keys::mrMime, Keys::userPikachu});
    const auto item = PricingStore(database).nextCatalogPriceBuildWorkItem(at("2024-05-01T12:00:00.000Z"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->cardID, CardID(Keys::mrMime));
    EXPECT_TRUE(item->variantIDs.empty());
}

TEST(PricingVariantAttemptTest, UpsertReplacesAndReadsBackUnderTheEmptyVariant)
{
    CatalogFixture fixture;
    auto& database = fixture.database();
    auto attempt = failedAttempt(Keys::raichu, std::nullopt, true, at("2024-05-02T00:00:00.000Z"));
    PricingStore(database).upsertPricingVariantAttempt(attempt);
    attempt.attemptCount = 2;
    attempt.failureCategory = PricingFailureCategory::rateLimited;
    PricingStore(database).upsertPricingVariantAttempt(attempt);

    EXPECT_EQ(PricingStore(database).pricingVariantAttempt(CardID(Keys::raichu), std::nullopt), attempt);
    // A missing variant is stored as an empty text and reads back as missing. SQLite treats NULLs
    // in a unique key as distinct, so a NULL there could not be matched by a second upsert; the
    // count of 1 shows that the row was replaced.
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM pricing_variant_status WHERE card_variant_id = '';"), 1);
    // Reads the raw column, since a round trip through the store would not notice a changed
    // spelling that existing rows no longer match.
    EXPECT_EQ(database.query("SELECT failure_category FROM pricing_variant_status;", {},
                             [](SQLiteStatement& row) { return row.string(0); }),
              std::vector<std::string>{"rate_limited"});

    PricingStore(database).deletePricingVariantAttempt(CardID(Keys::raichu), std::nullopt);
    EXPECT_FALSE(PricingStore(database).pricingVariantAttempt(CardID(Keys::raichu), std::nullopt));
}

TEST(PricingVariantAttemptTest, ReadsUnknownTextsLeniently)
{
    CatalogFixture fixture;
    auto& database = fixture.database();
    // Neither 'weird' nor 'rate_limit' is a known text; the stored spelling is 'rate_limited'. The
    // first falls back to pending and the second to no category. The row says nothing on retrying,
    // which reads as eligible.
    database.execute("INSERT INTO pricing_variant_status (card_id, card_variant_id, classification, attempt_count, "
                     "failure_category, updated_at) VALUES ('card.tcgdex.base1-14', '', 'weird', 3, 'rate_limit', "
                     "'2024-05-01T00:00:00.000Z');");
    const auto attempt = PricingStore(database).pricingVariantAttempt(CardID(Keys::raichu), std::nullopt);
    ASSERT_TRUE(attempt);
    EXPECT_EQ(attempt->classification, PricingVariantClassification::pending);
    EXPECT_FALSE(attempt->failureCategory);
    EXPECT_TRUE(attempt->retryEligible);
    EXPECT_FALSE(attempt->variantID);
}

TEST(VariantPriceChecksTest, UsableAndCanonicalTCGplayerPricesDiffer)
{
    CatalogFixture fixture;
    auto& database = fixture.database();
    const CardID charizard(Keys::charizard);
    // The two checks overlap without one containing the other. Low with high is enough for the
    // canonical check but not for the usable one, trend is the reverse, and a market price from
    // another marketplace is usable but not canonical. In the last case low stands alone beside an
    // empty text and satisfies neither.
    const struct {
        const char* columns;
        const char* values;
        const char* marketplace;
        bool usable;
        bool canonical;
    } cases[] = {
        {"low, high_text", "1.0, '3.00'", "mkt-tcgplayer", false, true},
        {"trend", "2.0", "mkt-tcgplayer", true, false},
        {"market", "2.0", "mkt-cardmarket", true, false},
        {"mid_text", "'2.50'", "mkt-tcgplayer", true, true},
        {"market_text, low", "'', 1.0", "mkt-tcgplayer", false, false},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.columns);
        // Clearing the table lets each case be judged by its single row and lets the ID "p" be
        // used again.
        database.execute("DELETE FROM price_snapshots;");
        pricingStorePriceBuildInsertPrice(database, "p", Keys::charizard, "'card.tcgdex.base1-4.variant.holo'",
                                          example.columns, example.values, example.marketplace);
        EXPECT_EQ(PricingStore(database).variantHasUsablePrice(charizard, charizardHolo), example.usable);
        EXPECT_EQ(PricingStore(database).variantHasCanonicalTCGplayerPrice(charizard, charizardHolo),
                  example.canonical);
        // The holo's price must not spill over to another variant of the same card.
        EXPECT_FALSE(PricingStore(database).variantHasUsablePrice(charizard, charizardFirstEdition));
    }
}

} // namespace
} // namespace tessavane::testing
