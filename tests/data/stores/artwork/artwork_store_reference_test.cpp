/*
 * Covers the rows ArtworkStore lists for set and series artwork, and the failures it records
 * against such assets. Rows are read straight from the catalogue fixture after small SQL changes
 * to names, URLs and overrides. Failures are keyed by an asset key text, and the key set and count
 * of permanent ones must change together as failures are recorded and cleared.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class ReferenceArtworkQueriesTest : public ::testing::Test {
protected:
    SQLiteDatabase& database() { return fixture.database(); }
    testing::CatalogFixture fixture;
};

TEST_F(ReferenceArtworkQueriesTest, RowsAreInCaseInsensitiveNameOrderWithParsedUrls)
{
    // The names tell the two orders apart: by bytes "Ab Zed" would come first, since "A" sorts
    // before "a", but without case "aa" comes before "ab".
    database().execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, logo_remote_url) VALUES "
                       "('set.test.a', 'tcgdex', 'a', 'series.tcgdex.base', 'aardvark', 'not a url'), "
                       "('set.test.b', 'tcgdex', 'b', 'series.tcgdex.base', 'Ab Zed', 'https://example.org/b.png');"
                       "UPDATE series SET logo_remote_url = NULL WHERE id = 'series.tcgdex.base';");

    const auto sets = ArtworkStore(database()).referenceArtworkSetLogoRows();
    ASSERT_GE(sets.size(), 3u);
    EXPECT_EQ(sets[0].id, SetID("set.test.a"));
    // Text that is no URL leaves remoteURL empty, and the set keeps its row.
    EXPECT_FALSE(sets[0].remoteURL);
    EXPECT_EQ(sets[1].id, SetID("set.test.b"));
    EXPECT_EQ(sets[1].remoteURL, "https://example.org/b.png");
    // Logo and symbol rows cover the same number of sets, so a missing picture does not drop a set
    // from either list.
    EXPECT_EQ(ArtworkStore(database()).referenceArtworkSetSymbolRows().size(), sets.size());

    for (const auto& series : ArtworkStore(database()).referenceArtworkSeriesLogoRows()) {
        if (series.id == SeriesID(Keys::baseSeries)) {
            EXPECT_FALSE(series.remoteURL);
        }
    }
}

TEST_F(ReferenceArtworkQueriesTest, OverrideFlagNeedsANonBlankLogoPath)
{
    // Finds one set's flag in the full list. A set that is not listed adds a test failure, so the
    // false returned for it cannot pass as a real answer.
    const auto flagOf = [&](const char* setID) {
        for (const auto& row : ArtworkStore(database()).referenceArtworkSetLogoRows()) {
            if (row.id == SetID(setID)) {
                return row.hasOverride;
            }
        }
        ADD_FAILURE() << setID;
        return false;
    };
    // Without a WHERE clause this reaches every override row. A path of blanks counts as no path.
    database().execute("UPDATE set_overrides SET local_logo_relative_path = '   ';");
    EXPECT_FALSE(flagOf(Keys::obsidianFlamesSet));
    database().execute("UPDATE set_overrides SET local_logo_relative_path = 'Images/Sets/custom/logo.png';");
    EXPECT_TRUE(flagOf(Keys::obsidianFlamesSet));
    // The base set stays unflagged although the update covered the whole override table.
    EXPECT_FALSE(flagOf(Keys::baseSet));
}

TEST_F(ReferenceArtworkQueriesTest, PermanentFailuresAreRecordedReplacedAndCleared)
{
    ArtworkStore(database())
        .recordReferenceArtworkFailure("setLogo:set.a", "setLogo", "set.a", "permanentUnavailable", "gone");
    // Same key as the call above, so this replaces the kind and the message instead of adding a
    // second row.
    ArtworkStore(database())
        .recordReferenceArtworkFailure("setLogo:set.a", "setLogo", "set.a", "invalidImage", "Invalid image body");
    ArtworkStore(database()).recordReferenceArtworkFailure("seriesLogo:s", "seriesLogo", "s", "transient", "timeout");

    // invalidImage counts as permanent and transient does not, so one of the two recorded keys is
    // returned.
    EXPECT_EQ(ArtworkStore(database()).referenceArtworkPermanentFailureKeys(),
              std::unordered_set<std::string>{"setLogo:set.a"});
    EXPECT_EQ(ArtworkStore(database()).referenceArtworkPermanentFailureCount(), 1);
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM reference_artwork_failures WHERE asset_key = 'setLogo:set.a' "
                                   "AND failure_kind = 'invalidImage' AND message = 'Invalid image body';"),
              1);

    ArtworkStore(database()).clearReferenceArtworkFailure("setLogo:set.a");
    EXPECT_EQ(ArtworkStore(database()).referenceArtworkPermanentFailureCount(), 0);
}

} // namespace
} // namespace tessavane
