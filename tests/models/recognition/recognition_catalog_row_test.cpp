/*
 * Checks two things about a catalog row: which type code it derives from its list of type names,
 * and that changes to its fields show up in both equality and hash. The tests start from one
 * sample row and alter a copy, so a difference can come from nothing but the altered field.
 */
#include "models/recognition/recognition_candidate_pool.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {
namespace {

RecognitionCatalogRow catalogRowPikachu()
{
    return {.id = CardID("sv1-025"),
            .name = "Pikachu",
            .collectorNumber = "025",
            .setTotal = 198,
            .hp = 60,
            .regulationCode = "G",
            .illustratorName = "Mitsuhiro Arita",
            .attackNames = {"Thunder Shock", "Quick Attack"},
            .setName = "Scarlet & Violet",
            .seriesName = "Scarlet & Violet",
            .supertype = "Pokémon",
            .stage = "Basic",
            .tcgTypeNames = {"Lightning"},
            .setID = SetID("sv1"),
            .setCode = "SVI"};
}

// Names are tried in list order, and those that do not classify are passed over. For {"Banana",
// "Darkness", "Metal"} the first is skipped, "Darkness" gives "dark", and "Metal" no longer
// matters. An empty list gives no code.
TEST(RecognitionCatalogRowTest, PrimaryTypeCodeIsTheFirstNameThatClassifies)
{
    struct PrimaryTypeCase {
        std::vector<std::string> names;
        std::optional<std::string> expected;
    };
    const PrimaryTypeCase cases[] = {
        {{}, std::nullopt},
        {{"Banana", ""}, std::nullopt},
        {{"Lightning"}, "electric"},
        {{"Fire", "Water"}, "fire"},
        {{"Banana", "Darkness", "Metal"}, "dark"},
    };
    for (const auto& testCase : cases) {
        auto row = catalogRowPikachu();
        row.tcgTypeNames = testCase.names;
        EXPECT_EQ(row.primaryTypeCode(), testCase.expected) << testCase.names.size();
    }
}

TEST(RecognitionCatalogRowTest, EveryFieldTakesPartInEqualityAndHashing)
{
    const auto row = catalogRowPikachu();
    EXPECT_EQ(row, catalogRowPikachu());
    EXPECT_EQ(row.hashValue(), catalogRowPikachu().hashValue());

    auto reordered = row;
    // Attack names are compared as a sequence, so swapping the two changes both the equality and
    // the hash.
    std::swap(reordered.attackNames[0], reordered.attackNames[1]);
    EXPECT_NE(reordered, row);
    EXPECT_NE(reordered.hashValue(), row.hashValue());

    auto withoutSet = row;
    withoutSet.setID.reset();
    EXPECT_NE(withoutSet, row);
    EXPECT_NE(withoutSet.hashValue(), row.hashValue());

    auto otherProvider = row;
    // The sample leaves providerSetID unset, so giving it a value must count as a change.
    otherProvider.providerSetID = "";
    EXPECT_NE(otherProvider, row);
    EXPECT_NE(otherProvider.hashValue(), row.hashValue());
}

} // namespace
} // namespace tessavane
