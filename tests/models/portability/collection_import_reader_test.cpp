#include "domain/models/portability/collection_import_reader.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"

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

TEST(CollectionImportReader, CSVWithoutRowsOrInUTF8GivesNoItems)
{
    for (const std::string& csv : {"", "Card Name,Set", "Card Name\n\xff\xfe"}) {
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
