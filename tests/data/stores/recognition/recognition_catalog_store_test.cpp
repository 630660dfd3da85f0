#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

class RecognitionCatalogStoreTest : public ::testing::Test {
protected:
    testing::CatalogFixture fixture;
    SQLiteDatabase& database = fixture.database();
    RecognitionCatalogStore store{database};
};

TEST_F(RecognitionCatalogStoreTest, RegulationMarksComeInCodeOrderWithoutEmptyCodes)
{
    database.execute("INSERT INTO regulation_marks (id, code) VALUES ('reg.empty', ''), ('reg.a', 'A');");
    EXPECT_EQ(store.regulationMarkCodes(), (std::vector<std::string>{"A", "G", "H"}));
}

TEST_F(RecognitionCatalogStoreTest, SetRowsBecomeIndexSourcesWithTheirCodesAndCounts)
{
    const auto sources = store.catalogSetCodeSources();
    ASSERT_EQ(sources.size(), 5U);
    const auto& scarletViolet = sources[2];
    EXPECT_EQ(scarletViolet, (CatalogSetCodeSource{.setID = keys::scarletVioletSet,
                                                   .setTitle = "Scarlet & Violet",
                                                   .abbreviation = "SVI",
                                                   .setCode = "SVI",
                                                   .providerSetID = "sv01",
                                                   .language = "en",
                                                   .printedTotal = 198,
                                                   .catalogTotal = 258}));
    EXPECT_EQ(sources[4].setID, keys::userSet);
    EXPECT_FALSE(sources[4].abbreviation);
    EXPECT_FALSE(sources[4].printedTotal);

    const auto index = store.catalogSetCodeIndex();
    const auto matches = index.exactMatches("SVI", "EN");
    ASSERT_EQ(matches.size(), 1U);
    EXPECT_EQ(matches[0].setID, keys::scarletVioletSet);
    EXPECT_EQ(matches[0].provenance, CatalogSetCodeProvenance::catalogAbbreviation);
    EXPECT_EQ(index.profile(keys::scarletVioletSet)->secretCount, 60);
    EXPECT_TRUE(index.profile(keys::userSet));
    EXPECT_EQ(index.printedAbbreviations(), (std::vector<std::string>{"OBF", "SV01", "SV03", "SVI"}));
}

TEST_F(RecognitionCatalogStoreTest, MetadataCodesAreFiledAndRowsWithoutIdentifierAreSkipped)
{
    database.execute("UPDATE sets SET metadata_json = '{\"abbreviations\":{\"fr\":\"FLO\"}}' WHERE id = "
                     "'set.tcgdex.sv03';");
    database.execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, "
                     "abbreviation) VALUES ('', 'user', 'blank', 'series.user.my-binders', 'Blank', 'BLK');");
    const auto index = store.catalogSetCodeIndex();
    const auto flames = index.exactMatches("FLO", "FR");
    ASSERT_EQ(flames.size(), 1U);
    EXPECT_EQ(flames[0].setID, keys::obsidianFlamesSet);
    EXPECT_TRUE(index.exactMatches("BLK", std::nullopt).empty());
}

TEST_F(RecognitionCatalogStoreTest, AFailingStatementThrows)
{
    database.execute("PRAGMA foreign_keys = OFF; DROP TABLE regulation_marks;");
    EXPECT_ANY_THROW(store.regulationMarkCodes());
}

} // namespace
} // namespace tessavane
