/*
 * Checks set goals, set completion figures and the sum of added quantities on a database that
 * starts with nothing but the installed schema and one series. The tests build their rows with
 * small helpers that paste text into SQL, then read them back through a store created for each
 * call. Rows depend on one another: a set needs the series, a card its set, and a variant or an
 * owned copy its card, so the helpers are called in that order. The completion tests move from
 * single summaries to the batch read, which is compared with the single one.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// A schema-installed database with one series and the sets, cards and copies each test inserts.
class CollectionProgressStoreTest : public ::testing::Test {
protected:
    // The order matters: the file must be open before the schema is installed, and the series must
    // exist before addSet refers to it.
    CollectionProgressStoreTest()
    {
        database->open();
        database->ensureSchema("1.0.0");
        database->execute("INSERT INTO series (id, provider, provider_series_id, name) "
                          "VALUES ('series-a', 'tcgdex', 'a', 'Series A');");
    }

    // The count is pasted in as bare SQL, so "3" stores a number and "NULL" stores no count.
    void addSet(const std::string& id, const std::string& name, const std::string& officialCount)
    {
        database->execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count) "
                          "VALUES ('" +
                          id + "', 'tcgdex', '" + id + "', 'series-a', '" + name + "', " + officialCount + ");");
    }
    // Unlike the ids, the number gets no quotes here. The caller supplies them, as in "'001'",
    // which leaves plain "NULL" free to mean a card without a number.
    void addCard(const std::string& id, const std::string& setID, const std::string& number)
    {
        database->execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                          "created_at, updated_at) VALUES ('" +
                          id + "', 'tcgdex', '" + id + "', '" + setID + "', 'Card " + id + "', " + number +
                          ", '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
    }
    void addVariant(const std::string& id, const std::string& cardID, const std::string& key)
    {
        database->execute("INSERT INTO card_variants (id, card_id, provider_variant_key, display_name, created_at) "
                          "VALUES ('" +
                          id + "', '" + cardID + "', '" + key + "', '" + key + "', '2024-01-01T00:00:00.000Z');");
    }
    // The variant is also bare SQL: a real one needs its own quotes, as in "'v4-normal'", and the
    // default records a copy whose variant is unknown.
    void own(const std::string& id, const std::string& cardID, int quantity, const std::string& variantID = "NULL")
    {
        database->execute("INSERT INTO collection_items (id, card_id, card_variant_id, quantity, created_at, "
                          "updated_at) VALUES ('" +
                          id + "', '" + cardID + "', " + variantID + ", " + std::to_string(quantity) +
                          ", '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
    }

    CollectionProgressStore store() { return CollectionProgressStore(*database); }

    // Declared before the database because the database path is built from it. Members are
    // destroyed in reverse order, so the database goes before its folder.
    testing::TemporaryDirectory folder;
    std::unique_ptr<SQLiteDatabase> database = std::make_unique<SQLiteDatabase>(folder / "progress.sqlite");
};

TEST_F(CollectionProgressStoreTest, GoalsComeByPriorityThenSetNameAndReadUnknownModesAsCore)
{
    addSet("set-b", "Beta", "10");
    addSet("set-a", "Alpha", "10");
    addSet("set-c", "Gamma", "10");
    addSet("set-gone", "Gone", "10");
    // Gamma's priority 5 puts it ahead of the two goals with priority 1, and those two are
    // inserted as Beta, Alpha so that only sorting by name can swap them.
    database->execute("INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) VALUES "
                      "('g-b', 'set-b', 'master', 1, 'x'), ('g-a', 'set-a', 'full', 1, 'x'), "
                      "('g-c', 'set-c', 'odd', 5, 'x'), ('g-gone', 'set-gone', 'core', 9, 'x');");
    // With foreign keys off, the set disappears while its goal row stays behind. That goal has the
    // highest priority, 9, so it would head the list if goals without a set were not left out.
    database->execute("PRAGMA foreign_keys = OFF; DELETE FROM sets WHERE id = 'set-gone'; PRAGMA foreign_keys = ON;");

    const auto goals = store().setGoals();
    ASSERT_EQ(goals.size(), 3U);
    EXPECT_EQ(goals[0], (SetGoal{SetGoalID("g-c"), SetID("set-c"), "Gamma", CompletionMode::core, 5}));
    EXPECT_EQ(goals[1], (SetGoal{SetGoalID("g-a"), SetID("set-a"), "Alpha", CompletionMode::full, 1}));
    EXPECT_EQ(goals[2], (SetGoal{SetGoalID("g-b"), SetID("set-b"), "Beta", CompletionMode::master, 1}));
}

TEST_F(CollectionProgressStoreTest, CompletionCountsCoreFullMasterAndDuplicates)
{
    addSet("set-1", "One", "3");
    // Core: 001 (as 1), 2 and 3a (as 3). Outside it: 0, 4 above the count, TG05, empty and no number.
    addCard("c1", "set-1", "'001'");
    addCard("c2", "set-1", "'2'");
    addCard("c3", "set-1", "'3a'");
    addCard("c0", "set-1", "'0'");
    addCard("c4", "set-1", "'4'");
    addCard("tg", "set-1", "'TG05'");
    addCard("blank", "set-1", "''");
    addCard("none", "set-1", "NULL");
    addVariant("v1-holo", "c1", "holo");
    addVariant("v1-odd", "c1", "not-in-profile");
    addVariant("v4-normal", "c4", "normal");
    // Card c1 is owned in two rows, 3 + 1 copies, and neither names a variant. It must count once
    // as an owned card and not at all as an owned variant.
    own("i1", "c1", 3);
    own("i1b", "c1", 1);
    own("i4", "c4", 1, "'v4-normal'");
    own("itg", "tg", 2);

    const auto summary = store().setCompletionSummary(SetID("set-1"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->setName, "One");
    EXPECT_EQ(summary->seriesName, "Series A");
    EXPECT_EQ(summary->coreTotal, 3);
    // Of the core cards 1, 2 and 3 just c1 is owned; c4 and tg are owned too but lie outside the
    // core.
    EXPECT_EQ(summary->coreOwned, 1);
    EXPECT_EQ(summary->missingCore, 2);
    // The full total takes all eight cards, even those with an empty or missing number. Owned are
    // c1, c4 and tg, hence 3 of 8, or 0.375.
    EXPECT_EQ(summary->fullTotal, 8);
    EXPECT_EQ(summary->fullOwned, 3);
    EXPECT_EQ(summary->missingFull, 5);
    // The default profile includes "holo" and "normal"; only the copy recorded with its variant counts.
    EXPECT_EQ(summary->masterTotal, 2);
    EXPECT_EQ(summary->masterOwned, 1);
    EXPECT_EQ(summary->percentageMaster, Decimal::fromString("0.5"));
    // Counted row by row, the copies beyond the first are 2 + 0 + 0 + 1 = 3. Pooling the rows of
    // each card would give 3 + 0 + 1 = 4.
    EXPECT_EQ(summary->duplicateQuantity, 3);
    EXPECT_EQ(summary->percentageFull, Decimal::fromString("0.375"));
    // One third has no finite decimal form, so the expected value is computed at the largest scale
    // instead of written out.
    EXPECT_EQ(summary->percentageCore, Decimal(1).divided(Decimal(3), Decimal::maxScale));
}

TEST_F(CollectionProgressStoreTest, CompletionEdgeCases)
{
    addSet("set-null", "No Count", "NULL");
    addCard("n1", "set-null", "'1'");
    own("in1", "n1", 1);

    const auto noCount = store().setCompletionSummary(SetID("set-null"));
    ASSERT_TRUE(noCount);
    // Without an official count no number can fall inside the core, even the card numbered 1. The
    // percentage is then zero and not a division by zero, while the full figures still count the
    // card.
    EXPECT_EQ(noCount->coreTotal, 0);
    EXPECT_EQ(noCount->missingCore, 0);
    EXPECT_EQ(noCount->percentageCore, Decimal());
    EXPECT_EQ(noCount->fullOwned, 1);
    EXPECT_EQ(noCount->percentageFull, Decimal(1));
    // An unknown set gives no summary, which differs from a known set whose figures are zero.
    EXPECT_FALSE(store().setCompletionSummary(SetID("set-unknown")));

    // No preference and no default profile: no master figures at all.
    database->execute("UPDATE master_set_profiles SET is_default = 0;");
    const auto noProfile = store().setCompletionSummary(SetID("set-null"));
    ASSERT_TRUE(noProfile);
    // Absent master figures mean that no profile applies. A profile that applies but matches
    // nothing gives zeros, as the last part of this test shows.
    EXPECT_FALSE(noProfile->masterOwned);
    EXPECT_FALSE(noProfile->masterTotal);
    EXPECT_FALSE(noProfile->percentageMaster);

    // A preference naming a profile without a matching rule gives 0 of 0 at 0.
    database->execute("INSERT INTO set_completion_preferences (set_id, profile_id, updated_at) "
                      "VALUES ('set-null', 'msp-custom', 'x');");
    // No profile is marked as default at this point, so the preference alone selects one and makes
    // the figures present.
    const auto custom = store().setCompletionSummary(SetID("set-null"));
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->masterTotal, 0);
    EXPECT_EQ(custom->percentageMaster, Decimal());
}

TEST_F(CollectionProgressStoreTest, SummariesOfManySetsAreEachSetsOwnInTheOrderGiven)
{
    addSet("set-1", "One", "2");
    addSet("set-null", "No Count", "NULL");
    addCard("c1", "set-1", "'1'");
    addCard("c2", "set-1", "'5'");
    addCard("n1", "set-null", "'1'");
    addVariant("v1-holo", "c1", "holo");
    own("i1", "c1", 2, "'v1-holo'");
    own("i2", "c2", 3);
    own("in1", "n1", 1);
    database->execute("INSERT INTO set_completion_preferences (set_id, profile_id, updated_at) "
                      "VALUES ('set-null', 'msp-custom', 'x');");
    // The unknown id sits in the middle to show that it is skipped without leaving a gap, and the
    // known sets are asked for in the reverse of their insertion order.
    const std::vector<SetID> ids{SetID("set-null"), SetID("set-unknown"), SetID("set-1")};

    for (const bool withDefaultProfile : {true, false}) {
        SCOPED_TRACE(withDefaultProfile ? "default profile" : "no default profile");
        // The first pass assigns the column to itself and so changes nothing; the second clears
        // the default. The passes must keep this order, as nothing restores the flag. Since
        // set-null has its own preference, the change bears on set-1, which then has no profile.
        database->execute(std::string("UPDATE master_set_profiles SET is_default = ") +
                          (withDefaultProfile ? "is_default" : "0") + ";");
        const auto summaries = store().setCompletionSummaries(ids);
        ASSERT_EQ(summaries.size(), 2U);
        // The single read serves as the reference, so the batch read must agree with it in every
        // compared field, including absent master figures.
        EXPECT_EQ(summaries[0], *store().setCompletionSummary(SetID("set-null")));
        EXPECT_EQ(summaries[1], *store().setCompletionSummary(SetID("set-1")));
    }
    EXPECT_TRUE(store().setCompletionSummaries({}).empty());
}

TEST_F(CollectionProgressStoreTest, QuantityAddedSumsPositiveAcquisitionsFromTheStart)
{
    // The rows a1 to a4 add up to 2 + 3 + 4 + 5 = 14. Row a1 lies exactly on the start and counts,
    // while "early" is one millisecond before it and does not. The rest test a negative delta, a
    // NULL delta and two event types that are not acquisitions.
    database->execute(
        "INSERT INTO collection_activity (id, event_type, quantity_delta, created_at) VALUES "
        "('a1', 'cardAdded', 2, '2024-05-06T00:00:00.000Z'), "
        "('a2', 'quantityIncreased', 3, '2024-05-07T10:00:00.000Z'), "
        "('a3', 'imported', 4, '2024-05-07T11:00:00.000Z'), ('a4', 'restored', 5, '2024-05-08T00:00:00.000Z'), "
        "('early', 'cardAdded', 100, '2024-05-05T23:59:59.999Z'), "
        "('negative', 'quantityIncreased', -7, '2024-05-07T00:00:00.000Z'), "
        "('null', 'cardAdded', NULL, '2024-05-07T00:00:00.000Z'), "
        "('edit', 'cardEdited', 50, '2024-05-07T00:00:00.000Z'), "
        "('manual', 'manualValueChanged', 60, '2024-05-07T00:00:00.000Z');");
    const auto start = ISO8601::date("2024-05-06T00:00:00.000Z");
    ASSERT_TRUE(start);
    EXPECT_EQ(store().quantityAdded(*start), 14);
    // A year later there are no matching rows left, and the result is zero.
    EXPECT_EQ(store().quantityAdded(*start + std::chrono::hours(24 * 365)), 0);
}

} // namespace
} // namespace tessavane
