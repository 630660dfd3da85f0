#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "models/portability/collection_import_reader.h"
#include "models/portability/import_condition_reader.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tessavane {
namespace {

CollectionExportItem onlyItem(const std::string& csv)
{
    std::istringstream input(csv);
    const auto contents = CollectionImportReader::readCSV(input);
    EXPECT_EQ(contents.items.size(), 1u) << csv;
    return contents.items.empty() ? CollectionExportItem{} : contents.items.front();
}

TEST(CollectionImportReader, ReadsCSVCellsByHeaderName)
{
    const struct {
        const char* quantity;
        std::int64_t expected;
    } quantities[] = {{"3", 3}, {"abc", 1}, {" 3", 1}, {"2.5", 1},
                      {"0", 0}, {"-2", -2}, {"+4", 4}, {"99999999999999999999", 1},
                      {"", 1}};
    for (const auto& [quantity, expected] : quantities) {
        EXPECT_EQ(onlyItem(std::string("Card Name,Quantity\nPikachu,") + quantity).quantity, expected) << quantity;
    }

    const auto item = onlyItem("Card Name,Set,Set Name,Raw/Graded,Favorite,Foil Type,Notes,Extra\n"
                               "Pikachu,,Base Set,Graded,true,Reverse Holofoil,'=cmd,ignored");
    EXPECT_EQ(item.setName, "Base Set") << "\"Set\" is empty, so \"Set Name\" counts";
    EXPECT_FALSE(item.isGraded);
    EXPECT_FALSE(item.isFavorite);
    EXPECT_EQ(item.variantKey, "reverse");
    EXPECT_EQ(item.foilType, "reverse_holofoil");
    EXPECT_EQ(item.notes, "=cmd") << "the guard is dropped";

    const auto unknownFinish = onlyItem("Card Name,Variant\nPikachu,Shadowless");
    EXPECT_EQ(unknownFinish.variantName, "Shadowless");
    EXPECT_FALSE(unknownFinish.variantKey || unknownFinish.foilType);
    EXPECT_EQ(onlyItem("card name,Internal Card ID\nPikachu,card.x").cardName, "");
}

TEST(CollectionImportReader, TakesTheHeadersOfOtherCollectionTools)
{
    const auto item = onlyItem("\xEF\xBB\xBF Name ,Set Code,Card Number,Qty,Condition,Storage Location\n"
                               "Pikachu,BS,58/102,3,NM,");
    EXPECT_EQ(item.cardName, "Pikachu");
    EXPECT_EQ(item.setName, "BS");
    EXPECT_EQ(item.collectorNumber, "58/102");
    EXPECT_EQ(item.quantity, 3);
    EXPECT_EQ(item.conditionCode, "NM") << "the condition is read at the match, never dropped here";
    EXPECT_EQ(item.locationPath, "") << "an empty location cell keeps the copy without one";
    EXPECT_FALSE(onlyItem("Name,Number,Count\nPikachu,58,2").locationPath) << "no column: nothing said";
    EXPECT_EQ(onlyItem("Card Name,Name\nPikachu,Other").cardName, "Pikachu") << "the first name in the header counts";
}

TEST(CollectionImportReader, ReadsConditionsInCollectorsWords)
{
    const struct {
        const char* text;
        const char* code;
    } cases[] = {
        {"Mint", "mint"},
        {"Near Mint", "near_mint"},
        {"NM", "near_mint"},
        {"near_mint", "near_mint"},
        {" near-mint ", "near_mint"},
        {"Lightly Played", "lightly_played"},
        {"LP", "lightly_played"},
        {"Excellent", "lightly_played"},
        {"moderately played", "moderately_played"},
        {"MP", "moderately_played"},
        {"HEAVILY PLAYED", "heavily_played"},
        {"HP", "heavily_played"},
        {"Damaged", "damaged"},
        {"DMG", "damaged"},
    };
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(ImportConditionReader::conditionCode(text), std::optional<std::string>(code)) << text;
    }
    for (const char* unreadable : {"Gem Mint", "Played", "", "NMM"}) {
        EXPECT_FALSE(ImportConditionReader::conditionCode(unreadable)) << unreadable;
    }
}

TEST(CollectionImportReader, CSVNotInUTF8ReachesNoSink)
{
    std::string latin = "Card Name,Notes\nPikachu,plain\n";
    for (int row = 0; row < 5000; ++row) {
        latin += "Pikachu,fine " + std::to_string(row) + "\n";
    }
    latin += "Pikachu,caf\xE9 cr\xE8me";
    std::istringstream input(latin);
    std::size_t delivered = 0;
    const auto contents = CollectionImportReader::readCSV(input, [&](CollectionExportItem&&) { ++delivered; });
    EXPECT_EQ(delivered, 0u) << "the encoding is judged before the first row";
    EXPECT_TRUE(contents.items.empty());
}

TEST(CollectionImportReader, CSVWithoutRowsOrInUTF8GivesNoItems)
{
    for (const char* csv : {"", "Card Name,Set", "Card Name\n\xff\xfe"}) {
        std::istringstream input(csv);
        EXPECT_TRUE(CollectionImportReader::readCSV(input).items.empty()) << csv;
    }
}

TEST(CollectionImportReader, ReadsJSONItemByItemWithItsVariants)
{
    const std::string item = R"({"cardName":"Pikachu","setName":"","seriesName":"","quantity":2,"isGraded":false,)"
                             R"("isFavorite":false,"isForTrade":false,"isForSale":true,"notes":"a/b"})";
    const std::string variant = R"({"cardID":"c","provider":"p","providerCardID":"pc","variantID":"v",)"
                                R"("providerVariantKey":"k","displayName":"d","provenance":"provider_confirmed"})";
    std::istringstream document(R"({"appVersion":"1","collectionItems":[)" + item + "," + item +
                                R"(],"enrichedVariants":[)" + variant +
                                R"(],"exportedAt":"x","format":"tessavane-collection","format_version":7,)"
                                R"("locations":[{"id":"l","name":"n","kind":"box","path":"n"}],"version":1,)"
                                R"("wishlist":[],"unknown":{"deep":[1,2]}})");
    const auto contents = CollectionImportReader::readJSON(document);
    ASSERT_EQ(contents.items.size(), 2u);
    ASSERT_EQ(contents.locations.size(), 1u);
    EXPECT_EQ(contents.locations[0].kind, "box");
    EXPECT_EQ(contents.items[1].notes, "a/b");
    EXPECT_TRUE(contents.items[1].isForSale);
    ASSERT_EQ(contents.enrichedVariants.size(), 1u);
    EXPECT_EQ(contents.enrichedVariants[0].providerVariantKey, "k");

    std::istringstream bareList("[" + item + "]");
    EXPECT_EQ(CollectionImportReader::readJSON(bareList).items.size(), 1u);
    for (const std::string& broken : {std::string(R"({"format":"tessavane-collection"})"),
                                      "[" + item.substr(0, item.size() - 1) + R"(,"quantity":"2"})" + "]",
                                      std::string("[1]"), std::string("\"text\"")}) {
        std::istringstream input(broken);
        EXPECT_THROW(CollectionImportReader::readJSON(input), JSONCoding::DecodingError) << broken;
    }
}

} // namespace
} // namespace tessavane
