#include "models/catalog_ingest/catalog_ingest_set.h"
#include "models/catalog_ingest/catalog_set_card_counts.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Count = std::optional<std::int64_t>;

struct MetadataCase {
    const char* name;
    std::optional<std::string_view> json;
    CatalogSetCardCounts expected;
};

TEST(CatalogSetCardCountsTest, ParsesStoredMetadata)
{
    const MetadataCase cases[] = {
        {"card count object",
         R"({"cardCount": {"official": 198, "total": 230, "reverse": 180}})",
         {.printedTotal = 198, .knownTotal = 230, .secretCount = 32, .reverseCount = 180}},
        {"all variant counts",
         R"({"cardCount": {"official": 10, "total": 12, "holo": 3, "normal": 7, "firstEd": 2}})",
         {.printedTotal = 10,
          .knownTotal = 12,
          .secretCount = 2,
          .holoCount = 3,
          .normalCount = 7,
          .firstEditionCount = 2}},
        {"top-level fallbacks",
         R"({"officialCount": 100, "total": 110, "reverse": 5})",
         {.printedTotal = 100, .knownTotal = 110, .secretCount = 10}},
        {"card count not an object", R"({"cardCount": 5, "officialCount": 100})", {.printedTotal = 100}},
        {"unusable member falls back", R"({"cardCount": {"official": 0}, "officialCount": 50})", {.printedTotal = 50}},
        {"numeric text", R"({"cardCount": {"official": "198"}})", {.printedTotal = 198}},
        {"signed numeric text", R"({"cardCount": {"official": "+198"}})", {.printedTotal = 198}},
        {"zero", R"({"cardCount": {"official": 0}})", {}},
        {"negative", R"({"cardCount": {"official": -3}})", {}},
        {"negative text", R"({"cardCount": {"official": "-3"}})", {}},
        {"letters", R"({"cardCount": {"official": "abc"}})", {}},
        {"leading blank", R"({"cardCount": {"official": " 198"}})", {}},
        {"trailing text", R"({"cardCount": {"official": "198a"}})", {}},
        {"fraction truncated", R"({"cardCount": {"official": 198.9}})", {.printedTotal = 198}},
        {"fraction below one", R"({"cardCount": {"official": 0.5}})", {}},
        {"float beyond 64 bits", R"({"cardCount": {"official": 1e30}})", {}},
        {"boolean", R"({"cardCount": {"official": true}})", {}},
        {"null, array, object", R"({"cardCount": {"official": null, "total": [1], "reverse": {}}})", {}},
        {"total below printed",
         R"({"cardCount": {"official": 198, "total": 150}})",
         {.printedTotal = 198, .knownTotal = 150, .secretCount = 0}},
        {"invalid json", R"({"cardCount": )", {}},
        {"array at top level", "[1, 2]", {}},
        {"empty text", "", {}},
        {"no text", std::nullopt, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(CatalogSetCardCounts::parseStoredMetadata(testCase.json), testCase.expected);
    }
}

TEST(CatalogSetCardCountsTest, GivenSecretCountIsKept)
{
    EXPECT_EQ(CatalogSetCardCounts::make(100, 110, 5).secretCount, Count(5));
    EXPECT_EQ(CatalogSetCardCounts::make(100, 110).secretCount, Count(10));
    EXPECT_EQ(CatalogSetCardCounts::make(100, std::nullopt).secretCount, std::nullopt);
}

TEST(CatalogSetCardCountsTest, IngestSetDerivesCountsOnRead)
{
    struct Case {
        Count official;
        Count total;
        Count secret;
    };
    const Case cases[] = {{198, 244, 46},
                          {198, 198, 0},
                          {198, 150, 0},
                          {std::nullopt, 244, std::nullopt},
                          {198, std::nullopt, std::nullopt}};
    for (const auto& testCase : cases) {
        CatalogIngestSet set({.providerID = "sv1",
                              .officialCardCount = testCase.official,
                              .totalCardCount = testCase.total,
                              .reverseCardCount = 7});
        const auto counts = set.cardCounts();
        EXPECT_EQ(counts.printedTotal, testCase.official);
        EXPECT_EQ(counts.knownTotal, testCase.total);
        EXPECT_EQ(counts.secretCount, testCase.secret);
        EXPECT_EQ(counts.reverseCount, Count(7));
    }
}

TEST(CatalogSetCardCountsTest, SecretCountNearIntegerLimitsDoesNotOverflow)
{
    const auto minimum = std::numeric_limits<std::int64_t>::min();
    const auto maximum = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(CatalogSetCardCounts::derivedSecretCount(minimum, maximum), Count(maximum));
    EXPECT_EQ(CatalogSetCardCounts::derivedSecretCount(maximum, minimum), Count(0));
}

} // namespace
} // namespace tessavane
