/*
 * Runs the recognition queries against a fixture catalog in an SQLite file, from raw set, card and
 * move rows up to resolved energy footers. Tests change rows with SQL on the fixture's connection
 * and then ask the store again, which shows both what a query returns and when a kept answer is
 * replaced. The footer tests instead build metadata by hand, pass it to resolveEnergyFooter and
 * check the copy that comes back against the fixture's sets.
 */
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/support/catalog_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

class RecognitionCatalogStoreTest : public ::testing::Test {
protected:
    // Declaration order matters: the database reference is taken from the fixture and the store is
    // built on that reference. Members are destroyed in reverse, so the store goes before the
    // fixture that owns its database.
    testing::CatalogFixture fixture;
    SQLiteDatabase& database = fixture.database();
    RecognitionCatalogStore store{database};
};

TEST_F(RecognitionCatalogStoreTest, RegulationMarksComeInCodeOrderWithoutEmptyCodes)
{
    database.execute("INSERT INTO regulation_marks (id, code) VALUES ('reg.empty', ''), ('reg.a', 'A');");
    // 'A' was inserted last but is expected first, so the order comes from the code and not from
    // insertion. The row with an empty code is left out.
    EXPECT_EQ(store.regulationMarkCodes(), (std::vector<std::string>{"A", "G", "H"}));
}

TEST_F(RecognitionCatalogStoreTest, SetRowsBecomeIndexSourcesWithTheirCodesAndCounts)
{
    const auto sources = store.catalogSetCodeSources();
    // This must stop the test on a wrong size, because indexes 2 and 4 below would otherwise read
    // past the end.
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
    // Values the user's own set lacks come back as empty optionals, not as an empty string or
    // zero.
    EXPECT_FALSE(sources[4].abbreviation);
    EXPECT_FALSE(sources[4].printedTotal);

    const auto index = store.catalogSetCodeIndex();
    // The set row stores its language as "en" and the query passes "EN", so the lookup has to
    // bridge the difference in case.
    const auto matches = index.exactMatches("SVI", "EN");
    ASSERT_EQ(matches.size(), 1U);
    EXPECT_EQ(matches[0].setID, keys::scarletVioletSet);
    EXPECT_EQ(matches[0].provenance, CatalogSetCodeProvenance::catalogAbbreviation);
    // The secret count is the catalog total less the printed total: 258 - 198 = 60.
    EXPECT_EQ(index.profile(keys::scarletVioletSet)->secretCount, 60);
    EXPECT_TRUE(index.profile(keys::userSet));
    // The provider's "sv01" is listed in upper case beside the abbreviation SVI of the same set.
    // Sorting puts SV01 before SVI because digits come before letters.
    EXPECT_EQ(index.printedAbbreviations(), (std::vector<std::string>{"OBF", "SV01", "SV03", "SVI"}));
}

TEST_F(RecognitionCatalogStoreTest, MetadataCodesAreFiledAndRowsWithoutIdentifierAreSkipped)
{
    // The key inside "abbreviations" is a language, so FLO is filed for French and found with "FR"
    // below.
    database.execute("UPDATE sets SET metadata_json = '{\"abbreviations\":{\"fr\":\"FLO\"}}' WHERE id = "
                     "'set.tcgdex.sv03';");
    // The identifier is an empty string, while the abbreviation is valid. BLK would therefore be
    // found if the row were not skipped for its identifier.
    database.execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, "
                     "abbreviation) VALUES ('', 'user', 'blank', 'series.user.my-binders', 'Blank', 'BLK');");
    const auto index = store.catalogSetCodeIndex();
    const auto flames = index.exactMatches("FLO", "FR");
    ASSERT_EQ(flames.size(), 1U);
    EXPECT_EQ(flames[0].setID, keys::obsidianFlamesSet);
    EXPECT_TRUE(index.exactMatches("BLK", std::nullopt).empty());
}

TEST_F(RecognitionCatalogStoreTest, TheCurrentSetCodeIndexIsKeptUntilASetChanges)
{
    const auto first = store.currentCatalogSetCodeIndex();
    // Two empty results would also compare equal, so the comparisons below mean something only
    // once this one is known to hold an index.
    ASSERT_TRUE(first);
    EXPECT_EQ(store.currentCatalogSetCodeIndex(), first);
    // A scan saved between two scans writes other tables.
    database.execute("INSERT INTO regulation_marks (id, code) VALUES ('reg.a', 'A');");
    // A write to another table must not cost a rebuild; the kept index depends on the sets and not
    // on every change to the database.
    EXPECT_EQ(store.currentCatalogSetCodeIndex(), first);

    database.execute(std::string("UPDATE sets SET abbreviation = 'SVX' WHERE id = '") + keys::scarletVioletSet + "';");
    const auto changed = store.currentCatalogSetCodeIndex();
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    ASSERT_EQ(changed->exactMatches("SVX", "EN").size(), 1U);
    // A caller still holding the earlier index keeps its old contents, since a change to the sets
    // yields a new index and leaves the old one as it was.
    EXPECT_TRUE(first->exactMatches("SVX", "EN").empty());
}

TEST_F(RecognitionCatalogStoreTest, NearestNamesFollowTheCardsAsTheyChange)
{
    // One letter of six differs. That is near enough for a threshold of 0.7, but not for 0.99, as
    // the calls after the rename show.
    EXPECT_EQ(store.namesNearest("Raichv", 0.7, 3), std::vector<std::string>{"Raichu"});
    // A scan saved between two scans writes other tables.
    database.execute("INSERT INTO regulation_marks (id, code) VALUES ('reg.a', 'A');");
    EXPECT_EQ(store.namesNearest("Raichu", 0.7, 3), std::vector<std::string>{"Raichu"});

    database.execute(std::string("UPDATE cards SET name = 'Raichv' WHERE id = '") + keys::raichu + "';");
    // With 0.99 the near match no longer counts, so an empty result proves that the old name has
    // left the kept list.
    EXPECT_EQ(store.namesNearest("Raichu", 0.99, 3), std::vector<std::string>{});
    EXPECT_EQ(store.namesNearest("Raichv", 0.99, 3), std::vector<std::string>{"Raichv"});

    // Another connection's write is seen too.
    SQLiteDatabase other(fixture.folder() / "catalog.sqlite");
    other.open();
    other.execute(std::string("UPDATE cards SET name = 'Raichu' WHERE id = '") + keys::raichu + "';");
    // This write did not pass through the store's own connection, so watching only that
    // connection's changes would leave the old name in place.
    EXPECT_EQ(store.namesNearest("Raichu", 0.99, 3), std::vector<std::string>{"Raichu"});
}

TEST_F(RecognitionCatalogStoreTest, MoveNamesListEveryAttackAndAbilityOnceAndFollowTheCards)
{
    // A second printing carrying a move already listed adds no name.
    database.execute("INSERT INTO card_attacks (id, card_id, name, display_order) VALUES "
                     "('extra.attack', 'card.tcgdex.base1-14', 'Gnaw', 1);");
    const auto first = store.catalogMoveNames();
    ASSERT_TRUE(first);
    std::vector<std::string> printed;
    for (const auto& move : *first) {
        printed.push_back(move.printed);
    }
    // The order of the moves is not part of what is checked, so a sorted copy is compared. A
    // duplicate "Gnaw" would still show up as an extra entry.
    std::ranges::sort(printed);
    EXPECT_EQ(printed, (std::vector<std::string>{"Agility", "Burning Darkness", "Energy Burn", "Fire Spin", "Gnaw",
                                                 "Infernal Reign", "Sacred Fire", "Thunder Jolt"}));
    // Each move carries its printed form and a folded one; here folding turns "Burning Darkness"
    // into lower case.
    EXPECT_TRUE(std::ranges::any_of(*first, [](const auto& move) { return move.folded == "burning darkness"; }));
    EXPECT_EQ(store.catalogMoveNames(), first);

    // A card written again is written with its moves.
    database.execute(std::string("UPDATE cards SET name = name WHERE id = '") + keys::raichu + "';");
    // The card row is written before the move, with no call to the store in between, so the next
    // call picks up both changes together.
    database.execute("UPDATE card_attacks SET name = 'Agility Dash' WHERE name = 'Agility';");
    const auto changed = store.catalogMoveNames();
    EXPECT_NE(changed, first);
    EXPECT_TRUE(std::ranges::any_of(*changed, [](const auto& move) { return move.printed == "Agility Dash"; }));
}

TEST_F(RecognitionCatalogStoreTest, AFailingStatementThrows)
{
    // Foreign keys are switched off first so that rows referring to the table cannot block the
    // drop. The query then has no table to read and must throw, not return an empty list.
    database.execute("PRAGMA foreign_keys = OFF; DROP TABLE regulation_marks;");
    EXPECT_ANY_THROW(store.regulationMarkCodes());
}

// Fills the footer alone. Number, total and confidence outside it stay at their defaults, so tests
// can see what resolving copies up from the footer.
ExtractedCardMetadata metadataWithFooter(EnergyFooterMetadata footer)
{
    ExtractedCardMetadata metadata;
    metadata.energyFooter = std::move(footer);
    return metadata;
}

TEST_F(RecognitionCatalogStoreTest, FooterWithoutMappingResolvesAndFillsTheMissingNumberAndTotal)
{
    const auto resolved = store.resolveEnergyFooter(metadataWithFooter({.rawOCRText = "SVI EN 047/198",
                                                                        .rawSetCode = "SVI",
                                                                        .normalizedSetCode = "SVI",
                                                                        .collectorNumber = "047",
                                                                        .collectorTotal = "198",
                                                                        .collectorConfidence = 0.8,
                                                                        .confidence = 1,
                                                                        .pairedSpatially = true,
                                                                        .languageCode = "EN"}));
    const auto& footer = *resolved.energyFooter;
    EXPECT_EQ(footer.mappedSetID, keys::scarletVioletSet);
    EXPECT_EQ(footer.mappedSetTitle, "Scarlet & Violet");
    EXPECT_EQ(footer.mappingProvenance, CatalogSetCodeProvenance::catalogAbbreviation);
    EXPECT_DOUBLE_EQ(footer.mappingConfidence, 1.0);
    ASSERT_TRUE(footer.identityResolution);
    EXPECT_EQ(footer.identityResolution->match->setID, keys::scarletVioletSet);
    EXPECT_TRUE(footer.identityResolution->printedTotalUsable);
    // These fields were unset before the call and now hold the footer's values. The number stays
    // text, so "047" keeps its leading zero.
    EXPECT_EQ(resolved.collectorNumber, "047");
    EXPECT_EQ(resolved.collectorConfidence, 0.8);
    EXPECT_EQ(resolved.setTotal, "198");
}

TEST_F(RecognitionCatalogStoreTest, FooterCodeComesFromTheMatchUnlessTheTotalAloneFoundIt)
{
    // The code starts with the digit zero where the catalog has the letter O, so an exact lookup
    // cannot find it. The footer has no total either; 197 is taken from the surrounding metadata.
    auto byConfusion = metadataWithFooter({.rawSetCode = "0BF", .collectorConfidence = 0.9, .confidence = 0.9});
    byConfusion.setTotal = "197";
    byConfusion.collectorNumber = "125";
    const auto confused = *store.resolveEnergyFooter(byConfusion).energyFooter;
    EXPECT_EQ(confused.mappedSetID, keys::obsidianFlamesSet);
    EXPECT_EQ(confused.mappingProvenance, CatalogSetCodeProvenance::fuzzyCatalogVocabulary);
    EXPECT_EQ(confused.normalizedSetCode, "OBF");
    EXPECT_EQ(confused.identityResolution->printedTotalOCR, "197");

    // No set code was read here, and the total of 64 alone leads to the set. The normalized code
    // stays empty because nothing printed supports one.
    const auto byTotal = store.resolveEnergyFooter(metadataWithFooter(
        {.collectorNumber = "12", .collectorTotal = "64", .collectorConfidence = 0.9, .confidence = 0.6}));
    EXPECT_EQ(byTotal.energyFooter->mappedSetID, keys::jungleSet);
    EXPECT_EQ(byTotal.energyFooter->mappingProvenance, CatalogSetCodeProvenance::printedTotal);
    EXPECT_FALSE(byTotal.energyFooter->normalizedSetCode);
}

TEST_F(RecognitionCatalogStoreTest, UnsureFootersAreNotMatchedTolerantlyAndMappedOrMissingFootersStayUnchanged)
{
    // The same misread code and total lead to a set at confidence 0.9, but not at 0.44. A
    // resolution is still recorded, with no candidates, and the total is still copied up.
    const auto unsure = store.resolveEnergyFooter(metadataWithFooter(
        {.rawSetCode = "0BF", .collectorTotal = "197", .collectorConfidence = 0.9, .confidence = 0.44}));
    EXPECT_FALSE(unsure.energyFooter->mappedSetID);
    ASSERT_TRUE(unsure.energyFooter->identityResolution);
    EXPECT_FALSE(unsure.energyFooter->identityResolution->printedTotalUsable);
    EXPECT_TRUE(unsure.energyFooter->identityResolution->candidatesBeforeTotal.empty());
    EXPECT_EQ(unsure.setTotal, "197");

    // The code SVI would lead to another set, yet the mapping already present wins. Comparing
    // whole values shows that nothing else was filled in either.
    const auto mapped = metadataWithFooter({.rawSetCode = "SVI", .mappedSetID = "set.elsewhere", .confidence = 1});
    EXPECT_EQ(store.resolveEnergyFooter(mapped), mapped);
    ExtractedCardMetadata withoutFooter;
    withoutFooter.collectorNumber = "1";
    EXPECT_EQ(store.resolveEnergyFooter(withoutFooter), withoutFooter);
}

} // namespace
} // namespace tessavane
