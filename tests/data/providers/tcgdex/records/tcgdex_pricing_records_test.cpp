/*
 * Decodes small pricing documents with the JSON reader and compares the resulting records field by
 * field. Each case passes a pricing fragment through envelopeOf, which builds a whole card
 * document around it, so the paths in error texts start at pricing. The tests settle three things:
 * which key spelling fills which field, which wrong types are forgiven, and how a missing block
 * differs from an empty one.
 */
#include "data/providers/tcgdex/records/tcgdex_json_reader.h"
#include "data/providers/tcgdex/records/tcgdex_pricing_records.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The argument is pasted in as raw JSON text, not as a quoted string, so a case can pass an
// object, an array or null. It must be valid JSON on its own.
TCGdexPricingEnvelopeDTO envelopeOf(const std::string& pricing)
{
    return TCGdexJSON::decode<TCGdexPricingEnvelopeDTO>(R"({"id":"c","name":"N","pricing":)" + pricing + "}");
}

TCGdexTCGPlayerVariantDTO market(double price)
{
    TCGdexTCGPlayerVariantDTO variant;
    variant.marketPrice = price;
    return variant;
}

TCGdexTCGPlayerVariantDTO low(double price)
{
    TCGdexTCGPlayerVariantDTO variant;
    variant.lowPrice = price;
    return variant;
}

TEST(TCGdexPricingRecordsTest, AlternateVariantKeysFillTheirFieldsInOrder)
{
    using Variant = std::optional<TCGdexTCGPlayerVariantDTO>;
    struct Case {
        std::string tcgplayer;
        Variant reverse;
        Variant reverseHolofoil;
        Variant firstEdition;
        Variant unlimitedHolofoil;
        Variant holofoil;
    };
    // A single reverse-holofoil or reverseHolofoil block fills both reverse fields, and a null
    // reverse counts as missing. When reverse and reverse-holofoil both exist, each field keeps
    // its own block, here 3 and 4. For the first edition 1stEdition (6) beats 1st-edition (5),
    // whatever their order in the text. An empty holofoil object gives a present variant without
    // prices.
    const std::vector<Case> cases{
        {R"({"reverse-holofoil":{"marketPrice":2.5}})", market(2.5), market(2.5), {}, {}, {}},
        {R"({"reverse":null,"reverseHolofoil":{"lowPrice":1}})", low(1), low(1), {}, {}, {}},
        {R"({"reverse":{"lowPrice":3},"reverse-holofoil":{"lowPrice":4}})", low(3), low(4), {}, {}, {}},
        {R"({"1st-edition":{"lowPrice":5},"1stEdition":{"lowPrice":6}})", {}, {}, low(6), {}, {}},
        {R"({"1st-edition":{"lowPrice":5}})", {}, {}, low(5), {}, {}},
        {R"({"unlimited-holofoil":{"lowPrice":-1},"holofoil":{}})", {}, {}, {}, low(-1), TCGdexTCGPlayerVariantDTO{}},
    };
    for (const auto& entry : cases) {
        const auto block = envelopeOf(R"({"tcgplayer":)" + entry.tcgplayer + "}").pricing->tcgplayer;
        // Stops the test here if the block is absent, because the lines below dereference it.
        ASSERT_TRUE(block.has_value()) << entry.tcgplayer;
        EXPECT_EQ(block->reverse, entry.reverse) << entry.tcgplayer;
        EXPECT_EQ(block->reverseHolofoil, entry.reverseHolofoil) << entry.tcgplayer;
        EXPECT_EQ(block->firstEdition, entry.firstEdition) << entry.tcgplayer;
        EXPECT_EQ(block->unlimitedHolofoil, entry.unlimitedHolofoil) << entry.tcgplayer;
        EXPECT_EQ(block->holofoil, entry.holofoil) << entry.tcgplayer;
    }
}

TEST(TCGdexPricingRecordsTest, TheTCGplayerUpdateTimeIsReadLeniently)
{
    // Text is kept as it stands and a number is turned into text with a decimal part, so
    // 1700000000 becomes "1700000000.0". A boolean, an object or null gives no value instead of an
    // error.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {R"("2024-05-01")", "2024-05-01"},
        {"1700000000", "1700000000.0"},
        {"1700000000.5", "1700000000.5"},
        {"true", std::nullopt},
        {"{}", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [updated, expected] : cases) {
        const auto block =
            envelopeOf(R"({"tcgplayer":{"updated":)" + updated + R"(,"unit":"USD","normal":{"midPrice":0}}})")
                .pricing->tcgplayer;
        EXPECT_EQ(block->updated, expected) << updated;
        // The fields beside the time are checked for every row, since an unreadable time must not
        // cost the rest of the block. A midPrice of 0 stays a present zero.
        EXPECT_EQ(block->unit, "USD");
        EXPECT_EQ(block->normal->midPrice, 0.0);
    }
}

TEST(TCGdexPricingRecordsTest, AnyOtherMalformedValueFailsTheWholeAnswer)
{
    // The path ends in the key as the document spells it, such as avg1-holo. In the second row
    // reverse is 5 and fails although a usable reverseHolofoil follows: the fallback covers a
    // missing or null key, not one of the wrong type.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"tcgplayer":{"normal":{"marketPrice":"1"}}})",
         "typeMismatch Double path=pricing.tcgplayer.normal.marketPrice"},
        {R"({"tcgplayer":{"reverse":5,"reverseHolofoil":{"lowPrice":1}}})",
         "typeMismatch Dictionary<String, Any> path=pricing.tcgplayer.reverse"},
        {R"({"tcgplayer":{"unit":1}})", "typeMismatch String path=pricing.tcgplayer.unit"},
        {R"({"cardmarket":{"updated":1}})", "typeMismatch String path=pricing.cardmarket.updated"},
        {R"({"cardmarket":{"avg1-holo":true}})", "typeMismatch Double path=pricing.cardmarket.avg1-holo"},
        {R"([])", "typeMismatch Dictionary<String, Any> path=pricing"},
    };
    for (const auto& [pricing, description] : cases) {
        try {
            envelopeOf(pricing);
            // Without this line a row that decodes by mistake would pass unnoticed.
            ADD_FAILURE() << pricing << " decoded";
        } catch (const TCGdexDecodingError& error) {
            EXPECT_EQ(std::string(error.what()), description) << pricing;
        }
    }
}

TEST(TCGdexPricingRecordsTest, CardmarketReadsOnlyItsOwnSpellings)
{
    // Both avgHolo (3) and avg-holo (4) are present and the field must hold 4, so the camel-case
    // spelling is ignored here. Zero and negative numbers are kept as they are.
    const auto block =
        envelopeOf(R"({"cardmarket":{"unit":"EUR","avg":1.5,"avgHolo":3,"avg-holo":4,"avg30-holo":0,"trend":-2}})")
            .pricing->cardmarket;
    EXPECT_EQ(block->unit, "EUR");
    EXPECT_EQ(block->avg, 1.5);
    EXPECT_EQ(block->trend, -2.0);
    EXPECT_EQ(block->avgHolo, 4.0);
    EXPECT_EQ(block->avg30Holo, 0.0);
    EXPECT_FALSE(block->lowHolo.has_value());
}

TEST(TCGdexPricingRecordsTest, MissingPricingOrBlocksAreAbsent)
{
    // A missing key and an explicit null both leave pricing empty, while {} gives a present record
    // equal to a default one.
    EXPECT_FALSE(TCGdexJSON::decode<TCGdexPricingEnvelopeDTO>(R"({"id":"c"})").pricing.has_value());
    EXPECT_FALSE(envelopeOf("null").pricing.has_value());
    EXPECT_EQ(envelopeOf("{}").pricing, TCGdexPricingDTO{});
}

} // namespace
} // namespace tessavane
