/*
 * Covers the life of a set override in CatalogStore: saving, reading back, replacing, deleting,
 * and what happens when the rows it refers to go away. Tests start from the override built by
 * record, change a copy if needed, and check what setOverride returns from the database.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog/set_override_record.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class SetOverridesTest : public ::testing::Test {
protected:
    // Returns a new value on each call, so tests can alter their copy. The name has outer blanks
    // and the printed name is nothing but whitespace, to exercise the cleaning done on saving.
    SetOverrideRecord record()
    {
        SetOverrideRecord result;
        result.setID = SetID(Keys::baseSet);
        result.name = "  Base Set (Shadowless) ";
        result.printedName = " \n ";
        result.seriesID = SeriesID(Keys::scarletVioletSeries);
        result.releaseDate = ISO8601::date("2023-03-31");
        result.officialCardCount = 103;
        result.updatedAt = *ISO8601::date("2024-06-01T12:00:00.000Z");
        return result;
    }

    SQLiteDatabase& database() { return fixture.database(); }

    testing::CatalogFixture fixture;
};

TEST_F(SetOverridesTest, SavedOverrideReadsBackWithBlanksCleared)
{
    CatalogStore(database()).saveSetOverride(record());
    const auto stored = CatalogStore(database()).setOverride(SetID(Keys::baseSet));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Base Set (Shadowless)");
    // Text that is blank after trimming is read back as absent, not as an empty string.
    EXPECT_EQ(stored->printedName, std::nullopt);
    EXPECT_EQ(stored->seriesID, SeriesID(Keys::scarletVioletSeries));
    EXPECT_EQ(ISO8601::calendarString(stored->releaseDate), "2023-03-31");
    EXPECT_EQ(stored->officialCardCount, 103);
    EXPECT_EQ(stored->updatedAt, record().updatedAt);
}

TEST_F(SetOverridesTest, SavingReplacesEveryValue)
{
    CatalogStore(database()).saveSetOverride(record());
    auto changed = record();
    changed.releaseDate.reset();
    changed.seriesID.reset();
    // The second save overwrites the first completely: fields left absent clear the stored values
    // and are not merged with them.
    CatalogStore(database()).saveSetOverride(changed);
    const auto stored = CatalogStore(database()).setOverride(SetID(Keys::baseSet));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->releaseDate, std::nullopt);
    EXPECT_EQ(stored->seriesID, std::nullopt);
}

TEST_F(SetOverridesTest, UnreadableUpdateTimeReadsAsNow)
{
    database().execute("UPDATE set_overrides SET updated_at = 'yesterday' WHERE set_id = 'set.tcgdex.sv03';");
    // Taken before the read, so a fallback to the current time cannot be earlier than this.
    const auto before = std::chrono::system_clock::now();
    const auto stored = CatalogStore(database()).setOverride(SetID(Keys::obsidianFlamesSet));
    ASSERT_TRUE(stored);
    EXPECT_GE(stored->updatedAt, before);
}

TEST_F(SetOverridesTest, DeleteAndCascades)
{
    CatalogStore(database()).deleteSetOverride(SetID(Keys::obsidianFlamesSet));
    // Deleting an override that is already gone must pass quietly.
    CatalogStore(database()).deleteSetOverride(SetID(Keys::obsidianFlamesSet));
    EXPECT_EQ(CatalogStore(database()).setOverride(SetID(Keys::obsidianFlamesSet)), std::nullopt);

    auto userOverride = record();
    // The override sits on the user's set and only points at the base series, so it can outlive
    // that series.
    userOverride.setID = SetID(Keys::userSet);
    userOverride.seriesID = SeriesID(Keys::baseSeries);
    CatalogStore(database()).saveSetOverride(userOverride);
    // The sets leave the series first; otherwise they would still refer to it when it is deleted.
    database().execute("UPDATE sets SET series_id = 'series.tcgdex.sv' WHERE series_id = 'series.tcgdex.base';");
    database().execute("DELETE FROM series WHERE id = 'series.tcgdex.base';");
    const auto orphaned = CatalogStore(database()).setOverride(SetID(Keys::userSet));
    ASSERT_TRUE(orphaned);
    // Deleting the series clears the reference but keeps the override row.
    EXPECT_EQ(orphaned->seriesID, std::nullopt);
}

TEST_F(SetOverridesTest, OverrideForUnknownSetFails)
{
    auto unknown = record();
    unknown.setID = SetID("set.tcgdex.none");
    // The failure surfaces as SQLiteError instead of the override being silently dropped.
    EXPECT_THROW(CatalogStore(database()).saveSetOverride(unknown), SQLiteError);
}

} // namespace
} // namespace tessavane
